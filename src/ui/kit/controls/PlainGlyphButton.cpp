// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainGlyphButton.h"

#include "FocusRing.h"
#include "Theme.h"

#include <QPainter>

#include <cmath>

// Draws a single glyph centred in the widget and leaves click handling to QAbstractButton. The
// size hint and the painting both start from Glyphs::side(), so the symbol keeps its size when the
// widget is larger.
PlainGlyphButton::PlainGlyphButton(Glyph glyph, qreal points, int weight, GlyphIcon::Fill fill,
                                   QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_points(points)
    , m_weight(weight)
    , m_fill(fill) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reached with Tab; a mouse click doesn't take the focus.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::track(this);
}

// A glyph side of 10.4 gives 11 + 8 = 19, a margin of about 4 on each side.
QSize PlainGlyphButton::sizeHint() const {
    // A little room around the symbol, so a small cross is still easy to hit.
    const int side = int(std::ceil(Glyphs::side(m_points))) + 8;
    return {side, side};
}

void PlainGlyphButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Stays in force to the end of the painting, so the focus ring dims with the glyph.
    painter.setOpacity(isDown() ? 0.6 : 1);
    const qreal side = Glyphs::side(m_points);
    const QRectF box(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
    GlyphIcon::paintGlyph(painter, box, m_glyph, m_weight, m_fill, Theme::of(this).dark);
    FocusRing::paintCapsule(painter, this, QRectF(rect()));
}
