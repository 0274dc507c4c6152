// SPDX-License-Identifier: GPL-3.0-or-later
#include "GoldShimmer.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

GoldShimmer::GoldShimmer(bool dark, double period)
    : m_theme{dark}
    , m_period(period > 0 ? period : standardPeriod) {}

double GoldShimmer::bandPosition(double seconds, double period) {
    const double t = std::fmod(seconds, period);
    const double inPeriod = t < 0 ? t + period : t;
    return 1.8 * std::min(inPeriod / sweepSeconds, 1.0) - 0.4;
}

bool GoldShimmer::sweeping(double seconds, double period) {
    return bandPosition(seconds, period) < 1.4;
}

QLinearGradient GoldShimmer::band(const QRectF& frame, double position) const {
    const qreal w = frame.width();
    QLinearGradient g(QPointF(frame.left() + (position - 0.35) * w, frame.top()),
                      QPointF(frame.left() + (position + 0.35) * w, frame.bottom()));
    QColor hi = m_theme.goldHi();
    hi.setAlphaF(0.95f);
    QColor white(Qt::white);
    white.setAlphaF(0.9f);
    g.setStops({{0, Qt::transparent}, {0.25, hi}, {0.5, white}, {0.75, hi}, {1, Qt::transparent}});
    return g;
}

void GoldShimmer::paint(QPainter& painter, const QRectF& frame, double seconds) const {
    painter.save();
    painter.fillRect(frame, m_theme.metallic(frame));
    if (sweeping(seconds, m_period)) {
        // The metallic layer is opaque, so adding the band straight onto it is the same as
        // adding it inside a layer of its own.
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.fillRect(frame, band(frame, bandPosition(seconds, m_period)));
    }
    painter.restore();
}

void GoldShimmer::paintMasked(QPainter& painter, const QRectF& frame, const QPainterPath& mask,
                              double seconds) const {
    paintThrough(painter, frame, mask, seconds, {frame});
}

void GoldShimmer::paintBorder(QPainter& painter, const QRectF& rect, qreal radius, double seconds,
                              qreal width) const {
    // The ring touches only the corners' rows and the edges' columns; one device pixel of
    // margin keeps the anti-aliased rim inside the worked area.
    const qreal r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    const qreal rows = std::max(r, width) + 1;
    const qreal columns = width + 1;
    const QList<QRectF> strips{
        {rect.left(), rect.top(), rect.width(), rows},
        {rect.left(), rect.bottom() - rows, rect.width(), rows},
        {rect.left(), rect.top(), columns, rect.height()},
        {rect.right() - columns, rect.top(), columns, rect.height()},
    };
    paintThrough(painter, rect, border(rect, radius, width), seconds, strips);
}

void GoldShimmer::paintThrough(QPainter& painter, const QRectF& frame, const QPainterPath& mask,
                               double seconds, const QList<QRectF>& area) const {
    if (frame.isEmpty())
        return;
    if (!sweeping(seconds, m_period)) {
        painter.fillPath(mask, m_theme.metallic(frame));
        return;
    }
    // The band must add to the gold only, not to whatever lies under the border, so the
    // two layers are combined in an image of their own and then shown through the mask.
    const QTransform& t = painter.worldTransform();
    const qreal deviceScale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const qreal scale =
        deviceScale * std::max({std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()), 0.01});
    QImage layer(QSize(int(std::ceil(frame.width() * scale)), int(std::ceil(frame.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    {
        QPainter lp(&layer);
        lp.scale(scale, scale);
        lp.translate(-frame.topLeft());
        // Whole device pixels around each strip: rectangles clip fastest.
        QRegion worked;
        for (const QRectF& r : area)
            worked += lp.transform().mapRect(r).toAlignedRect();
        lp.resetTransform();
        lp.setClipRegion(worked);
        lp.scale(scale, scale);
        lp.translate(-frame.topLeft());
        paint(lp, frame, seconds);
    }
    QBrush texture(layer);
    texture.setTransform(QTransform::fromTranslate(frame.left(), frame.top()).scale(1 / scale, 1 / scale));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillPath(mask, texture);
    painter.restore();
}

QPainterPath GoldShimmer::border(const QRectF& rect, qreal radius, qreal width) {
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    const qreal r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    ring.addRoundedRect(rect, r, r);
    const QRectF inner = rect.adjusted(width, width, -width, -width);
    if (!inner.isEmpty()) {
        const qreal ri = std::max<qreal>(r - width, 0);
        ring.addRoundedRect(inner, ri, ri);
    }
    return ring;
}
