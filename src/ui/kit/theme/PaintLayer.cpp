// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaintLayer.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>

// Opens an image sized for `rect` in device pixels, with a painter on it that keeps the target's
// logical coordinates; finish() draws the image back over `rect`. The target is held by reference,
// so it must outlive the layer and stay active until finish() has run.
PaintLayer::PaintLayer(QPainter& target, const QRectF& rect)
    : m_target(target)
    , m_rect(rect) {
    const QTransform& t = target.worldTransform();
    const qreal dpr = target.device() ? target.device()->devicePixelRatioF() : 1;
    m_sx = std::max<qreal>(dpr * std::hypot(t.m11(), t.m12()), 0.01);
    m_sy = std::max<qreal>(dpr * std::hypot(t.m21(), t.m22()), 0.01);
    const QSize pixels(std::max(1, int(std::ceil(rect.width() * m_sx))),
                       std::max(1, int(std::ceil(rect.height() * m_sy))));
    m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    m_painter.begin(&m_image);
    m_painter.setRenderHints(target.renderHints());
    m_painter.scale(m_sx, m_sy);
    m_painter.translate(-rect.topLeft());
}

PaintLayer::~PaintLayer() {
    finish();
}

void PaintLayer::finish() {
    if (m_done)
        return;
    // Makes a second call, such as the destructor's after an explicit finish(), do nothing.
    m_done = true;
    m_painter.end();
    m_target.save();
    m_target.setRenderHint(QPainter::SmoothPixmapTransform);
    m_target.drawImage(m_rect, m_image);
    m_target.restore();
}
