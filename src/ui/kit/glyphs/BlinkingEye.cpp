// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlinkingEye.h"

#include "AnimationClock.h"
#include "ClockSubscription.h"
#include "Theme.h"

#include <QPainter>

#include <algorithm>

// Blinks by springing one openness value between two glyphs painted on top of each other. setOpen
// retargets the spring and puts the widget on the shared clock; ticks only request repaints, and
// paintEvent reads the spring again at its own time. m_sheenShown carries what the last paint
// showed to the next tick, so that a finished sheen is cleared.
BlinkingEye::BlinkingEye(QWidget* parent)
    : QWidget(parent)
    , m_clock(new ClockSubscription(this, [this](double s) { onTick(s); })) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void BlinkingEye::setOpen(bool open) {
    if (m_open == open)
        return;
    // Has to be set before syncClock, which reads it to decide whether ticks are still wanted.
    m_open = open;
    const double now = AnimationClock::shared().now();
    m_openness.setTarget(open ? 1 : 0, now);
    syncClock(now);
    update();
}

void BlinkingEye::setLineWidth(qreal width) {
    m_lineWidth = width;
    update();
}

bool BlinkingEye::animating() const {
    return m_clock->attached();
}

EyeGlyph::Style BlinkingEye::glyphStyle(bool dark, bool open, qreal lineWidth) {
    const Theme theme{dark};
    EyeGlyph::Style style;
    style.open = open;
    style.glint = open;
    style.color = theme.text();
    // The theme is captured by value because the function is kept in the style and runs after this
    // call has returned.
    style.iris = [theme](const QRectF& iris) { return QBrush(theme.metallic(iris)); };
    style.pupil = QColor(14, 14, 18);
    style.lineWidth = lineWidth;
    return style;
}

void BlinkingEye::draw(QPainter& painter, const QSizeF& size, bool dark, qreal lineWidth, double q,
                       std::optional<double> seconds) {
    const QPointF centre(size.width() / 2, size.height() / 2);
    auto layer = [&](bool open, qreal opacity, qreal scaleY) {
        // Openness may overshoot. At q = 1.05 the closed layer's opacity is -0.05 and it is
        // dropped, while the open one is capped at opacity 1 but still stretched to 1.046.
        if (opacity <= 0 || scaleY <= 0)
            return;
        painter.save();
        painter.setOpacity(painter.opacity() * std::min<qreal>(opacity, 1));
        painter.translate(centre);
        painter.scale(1, scaleY);
        painter.translate(-centre);
        EyeGlyph::draw(painter, size, glyphStyle(dark, open, lineWidth), open ? seconds : std::nullopt);
        painter.restore();
    };
    // At q = 0.25 the closed eye has opacity 0.75 and 1.075 of its height, the open one opacity
    // 0.25 and 0.31 of its height.
    layer(false, 1 - q, 1 + 0.3 * q);
    layer(true, q, 0.08 + 0.92 * q);
}

void BlinkingEye::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double now = AnimationClock::shared().now();
    const double q = m_openness.value(now);
    // At zero or below the open layer is skipped, so a sheen due at this moment would not be seen.
    const bool sheen = q > 0 && EyeGlyph::sheenPhase(now);
    m_sheenShown = sheen;
    draw(p, size(), Theme::of(this).dark, m_lineWidth, q, q > 0 ? std::optional(now) : std::nullopt);
}

void BlinkingEye::onTick(double seconds) {
    const bool springing = m_openness.moving(seconds);
    if (springing || EyeGlyph::sheenPhase(seconds) || m_sheenShown)
        update();
    syncClock(seconds);
}

void BlinkingEye::syncClock(double seconds) {
    // A settled closed eye has nothing to animate: its open layer is fully transparent.
    m_clock->setWanted(m_open || m_openness.moving(seconds));
    if (!m_clock->wanted())
        update(); // the last frame of the spring
}
