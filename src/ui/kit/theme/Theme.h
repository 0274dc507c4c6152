// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QGradientStops>
#include <QLinearGradient>
#include <QRectF>

class QPalette;
class QWidget;

// The colours of every view, for one colour scheme. A plain value: build one per paint
// from the widget's palette (`Theme::of(this)`), which it inherits from its window.
struct Theme {
    bool dark = false;

    // The scheme `widget` is shown in. A widget that paints from it repaints by itself when
    // its palette changes; one that keeps colours or pictures drops them on PaletteChange.
    static Theme of(const QWidget* widget);
    static Theme of(const QPalette& palette);

    QColor text() const;
    QColor gold() const;
    QColor goldHi() const;
    QColor goldDeep() const;

    // Top-left to bottom-right of `rect`: deep, gold, highlight, gold, deep.
    QLinearGradient metallic(const QRectF& rect) const;
    QGradientStops metallicStops() const;

    // The same in both schemes; bottom-left to top-right of `rect`.
    static QLinearGradient deepGold(const QRectF& rect);
    static const QGradientStops& deepGoldStops();

    // The five tints the controls, panel, settings and toast share.
    QColor cardFill() const;
    QColor quietFill() const;
    QColor hairline() const;
    QColor mutedText() const;
    QColor faintText() const;

    // The backdrop's middle tone, for judging what will stand on a view's translucent fills.
    QColor ground() const;
    // `top`, translucent, laid over the opaque `under`: the colour a tint shows.
    static QColor over(const QColor& top, const QColor& under);

    // Lines that part things where no card or shadow does: menu separators, and the edge of
    // a window that no compositor gives a shadow. Stronger than the hairline inside cards.
    QColor separator() const;
};
