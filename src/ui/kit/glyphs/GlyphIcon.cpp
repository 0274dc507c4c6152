// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlyphIcon.h"

#include "Theme.h"

#include <QPainter>

#include <cmath>

// Paints one symbol in the largest centred square of its widget. The colour is looked up from the
// scheme at each paint and not stored, so a repaint is enough to follow a change. paintGlyph
// depends only on its arguments, so it can also draw on other painters and at an angle.
GlyphIcon::GlyphIcon(Glyph glyph, qreal points, int weight, Fill fill, QWidget* parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_points(points)
    , m_weight(weight)
    , m_fill(fill) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GlyphIcon::sizeHint() const {
    const int side = int(std::ceil(Glyphs::side(m_points)));
    return {side, side};
}

void GlyphIcon::paintGlyph(QPainter& painter, const QRectF& rect, Glyph glyph, int weight, Fill fill,
                           bool dark, qreal degrees) {
    const qreal side = std::min(rect.width(), rect.height());
    // In a 30 x 20 rectangle at the origin the square has side 20 and starts at x = 5.
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (degrees != 0) {
        // Moving the origin to the centre and back makes the glyph turn in place; restore undoes
        // it for the caller.
        painter.translate(box.center());
        painter.rotate(degrees);
        painter.translate(-box.center());
    }
    const Theme theme{dark};
    QBrush brush;
    switch (fill) {
    case Fill::Metallic:
        // The gradient is fitted to the outline's own bounds, not to the square, so it spans a
        // narrow glyph as well.
        brush = QBrush(theme.metallic(Glyphs::path(glyph, box, weight).boundingRect()));
        break;
    case Fill::Muted:
        brush = theme.mutedText();
        break;
    case Fill::Faint:
        brush = theme.faintText();
        break;
    case Fill::Text:
        brush = theme.text();
        break;
    }
    Glyphs::paint(painter, glyph, box, weight, brush);
    painter.restore();
}

void GlyphIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintGlyph(painter, QRectF(rect()), m_glyph, m_weight, m_fill, Theme::of(this).dark);
}
