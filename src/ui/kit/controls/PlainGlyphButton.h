// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GlyphIcon.h"

#include <QAbstractButton>

// A button that is nothing but its symbol (the banner's close cross): no fill, no border;
// dimmed a little while pressed.
class PlainGlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    PlainGlyphButton(Glyph glyph, qreal points, int weight, GlyphIcon::Fill fill, QWidget* parent = nullptr);

    Glyph glyph() const { return m_glyph; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph m_glyph;
    qreal m_points;
    int m_weight;
    GlyphIcon::Fill m_fill;
};
