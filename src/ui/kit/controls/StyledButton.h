// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Glyphs.h"
#include "Theme.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

// What the three button styles share: a label of an optional glyph and a title in one
// centred row (6 apart), the colour scheme, and drawing at a group opacity.
class StyledButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit StyledButton(QWidget* parent = nullptr);

    // The scheme of the window the button is in.
    Theme theme() const { return Theme::of(this); }

    std::optional<Glyph> glyph() const { return m_glyph; }
    void setGlyph(std::optional<Glyph> glyph);

protected:
    static constexpr qreal labelSpacing = 6;

    // The label in the system font at `size` points and `weight`, the glyph to match.
    QSizeF labelSize(qreal size, int weight) const;
    void paintLabel(QPainter& painter, const QRectF& rect, qreal size, int weight,
                    const QColor& colour) const;

    // Runs `draw` on a layer shown at `opacity`, so overlapping parts fade as one picture.
    void paintAtOpacity(QPainter& painter, qreal opacity, const std::function<void(QPainter&)>& draw) const;

private:
    std::optional<Glyph> m_glyph;
};
