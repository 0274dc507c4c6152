// SPDX-License-Identifier: GPL-3.0-or-later
#include "Theme.h"

#include "SchemePalette.h"

#include <QWidget>

namespace {

QColor withOpacity(QColor colour, qreal opacity) {
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

// Gradient points are in the rectangle's own coordinates, so on a wide rectangle the colour
// bands stay perpendicular to the diagonal rather than being stretched with it.
QLinearGradient gradient(QPointF from, QPointF to, const QGradientStops& stops) {
    QLinearGradient g(from, to);
    g.setStops(stops);
    return g;
}

} // namespace

Theme Theme::of(const QWidget* widget) {
    // Without a widget the answer is the light scheme, the default of `dark`.
    return widget ? of(widget->palette()) : Theme{};
}

Theme Theme::of(const QPalette& palette) {
    return Theme{SchemePalette::isDark(palette)};
}

QColor Theme::text() const {
    return dark ? QColor(242, 238, 230) : QColor(21, 21, 26);
}

QColor Theme::gold() const {
    return dark ? QColor(220, 192, 133) : QColor(201, 160, 74);
}

QColor Theme::goldHi() const {
    return dark ? QColor(255, 243, 209) : QColor(251, 237, 194);
}

QColor Theme::goldDeep() const {
    return dark ? QColor(169, 140, 82) : QColor(165, 126, 48);
}

QGradientStops Theme::metallicStops() const {
    // Mirrored around 0.5, so the highlight crosses the middle and both corners end in the deep
    // tone.
    return {{0, goldDeep()}, {0.35, gold()}, {0.5, goldHi()}, {0.65, gold()}, {1, goldDeep()}};
}

QLinearGradient Theme::metallic(const QRectF& rect) const {
    return gradient(rect.topLeft(), rect.bottomRight(), metallicStops());
}

const QGradientStops& Theme::deepGoldStops() {
    static const QGradientStops stops{
        {0, QColor(138, 102, 32)}, {0.5, QColor(184, 137, 47)}, {1, QColor(217, 174, 82)}};
    return stops;
}

QLinearGradient Theme::deepGold(const QRectF& rect) {
    // y grows downwards, so this gradient climbs: on 100 by 40 it runs from (0, 40) to (100, 0).
    return gradient(rect.bottomLeft(), rect.topRight(), deepGoldStops());
}

QColor Theme::cardFill() const {
    return dark ? withOpacity(QColor(28, 28, 31), 0.78) : withOpacity(Qt::white, 0.74);
}

QColor Theme::quietFill() const {
    return dark ? withOpacity(Qt::white, 0.06) : withOpacity(QColor(17, 17, 20), 0.045);
}

QColor Theme::hairline() const {
    return dark ? withOpacity(Qt::white, 0.09) : withOpacity(QColor(17, 17, 20), 0.08);
}

// Secondary text: at least 4.5:1 on every surface, over the marble's darkest veins too.
QColor Theme::mutedText() const {
    return withOpacity(text(), dark ? 0.72 : 0.68);
}

QColor Theme::faintText() const {
    // Same opacities as the placeholder colour in SchemePalette::make(); a change here needs one
    // there to keep the two alike.
    return withOpacity(text(), dark ? 0.36 : 0.34);
}

QColor Theme::ground() const {
    // Between the two ends of Backdrop's gradient, lit a little from the top left.
    return dark ? QColor(18, 18, 22) : QColor(248, 248, 247);
}

QColor Theme::over(const QColor& top, const QColor& under) {
    const float a = top.alphaF();
    const auto mix = [a](float t, float u) { return t * a + u * (1 - a); };
    return QColor::fromRgbF(mix(top.redF(), under.redF()), mix(top.greenF(), under.greenF()),
                            mix(top.blueF(), under.blueF()));
}

QColor Theme::separator() const {
    return dark ? withOpacity(Qt::white, 0.16) : withOpacity(QColor(17, 17, 20), 0.16);
}
