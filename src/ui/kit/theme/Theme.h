#pragma once

#include <QColor>
#include <QGradientStops>
#include <QLinearGradient>
#include <QRectF>

// The colours of every view, for one colour scheme. A plain value: build one per paint
// from the scheme of the window (`Theme{dark}`).
struct Theme {
    bool dark = false;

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
};
