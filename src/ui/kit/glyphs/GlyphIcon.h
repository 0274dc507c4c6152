// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Glyphs.h"

#include <QWidget>

// A symbol on its own, sized like text of `points`: in a text tone, or filled with the
// theme's metallic gold. Optionally turned about its centre (a chevron that opens).
class GlyphIcon : public QWidget {
    Q_OBJECT
public:
    enum class Fill { Text, Muted, Faint, Metallic };

    GlyphIcon(Glyph glyph, qreal points, int weight, Fill fill, QWidget* parent = nullptr);

    Glyph glyph() const { return m_glyph; }

    // Draws `glyph` centred in `rect` at `degrees` of turn.
    static void paintGlyph(QPainter& painter, const QRectF& rect, Glyph glyph, int weight, Fill fill,
                           bool dark, qreal degrees = 0);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph m_glyph;
    qreal m_points;
    int m_weight;
    Fill m_fill;
};
