// SPDX-License-Identifier: GPL-3.0-or-later
#include "StyledButton.h"

#include "FocusRing.h"
#include "UiFont.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

// Measures and paints a button's row of glyph and title, and fades a drawing as one picture.
// paintLabel takes its starting point from labelSize, so the two must use the same glyph side,
// spacing and font. Callbacks given to paintAtOpacity draw in widget coordinates, whether they
// reach the caller's painter directly or a temporary layer.
StyledButton::StyledButton(QWidget* parent)
    : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    FocusRing::track(this);
}

void StyledButton::setGlyph(std::optional<Glyph> glyph) {
    m_glyph = glyph;
    updateGeometry();
    update();
}

QSizeF StyledButton::labelSize(qreal size, int weight) const {
    const QFontMetricsF metrics(UiFont::make(size, weight));
    const qreal glyphSide = m_glyph ? Glyphs::side(size) : 0;
    const qreal textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    // The gap counts only between two parts: a glyph 14 wide beside text 40 wide gives 14 + 6 + 40
    // = 60, while either one alone gives just its own width.
    const qreal gap = glyphSide > 0 && textWidth > 0 ? labelSpacing : 0;
    return {glyphSide + gap + textWidth, std::max(glyphSide, metrics.height())};
}

void StyledButton::paintLabel(QPainter& painter, const QRectF& rect, qreal size, int weight,
                              const QColor& colour) const {
    qreal x = rect.center().x() - labelSize(size, weight).width() / 2;
    if (m_glyph) {
        const qreal side = Glyphs::side(size);
        const QRectF box(x, rect.center().y() - side / 2, side, side);
        Glyphs::paint(painter, *m_glyph, box, weight, colour);
        // Without a title this step has no effect, since nothing is drawn after it.
        x += side + labelSpacing;
    }
    if (!text().isEmpty()) {
        painter.setFont(UiFont::make(size, weight));
        painter.setPen(colour);
        painter.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
}

void StyledButton::paintAtOpacity(QPainter& painter, qreal opacity,
                                  const std::function<void(QPainter&)>& draw) const {
    if (opacity >= 1) {
        draw(painter);
        return;
    }
    // The layer takes the resolution of what it is painted on (a window, or a larger image).
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    // Rounding up keeps a partly covered last pixel: 33 units at a ratio of 1.25 are 41.25 pixels,
    // so the layer gets 42.
    QImage layer(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        // A new painter starts with default hints, so they are copied over. Pen, font and
        // transform are not, and the callback has to set those it needs.
        layerPainter.setRenderHints(painter.renderHints());
        draw(layerPainter);
    }
    painter.save();
    painter.setOpacity(opacity);
    painter.drawImage(QPointF(0, 0), layer);
    painter.restore();
}
