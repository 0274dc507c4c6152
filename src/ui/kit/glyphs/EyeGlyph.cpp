// SPDX-License-Identifier: GPL-3.0-or-later
#include "EyeGlyph.h"

#include "AnimationClock.h"
#include "ClockSubscription.h"
#include "EyeGeometry.h"
#include "PaintLayer.h"

#include <QPainter>

#include <cmath>

// Paints the coloured eye and repaints it while a band of light crosses the iris. setStyle decides
// whether the shared clock is wanted, onTick passes on only the ticks that change the picture, and
// paintEvent hands the current time to draw. The static functions keep no state, so other widgets
// can draw the same eye at a time of their own.
EyeGlyph::EyeGlyph(QWidget* parent)
    : QWidget(parent)
    , m_clock(new ClockSubscription(this, [this](double s) { onTick(s); })) {
    setAttribute(Qt::WA_TranslucentBackground);
    setStyle(m_style);
}

void EyeGlyph::setStyle(const Style& style) {
    m_style = style;
    // In this test glint decides whether the eye is animated; draw paints the white dot in an open
    // eye without looking at it.
    m_clock->setWanted(m_style.open && m_style.glint);
    update();
}

bool EyeGlyph::animating() const {
    return m_clock->attached();
}

std::optional<double> EyeGlyph::sheenPhase(double seconds) {
    // The remainder keeps the sign of its input, so a negative time is moved up by one period: -1
    // becomes 5, which is past the 0.9 seconds of a sheen. A time of 12.4 gives a phase of 0.4.
    double phase = std::fmod(seconds, sheenPeriod);
    if (phase < 0)
        phase += sheenPeriod;
    if (phase < sheenSeconds)
        return phase;
    return std::nullopt;
}

qreal EyeGlyph::sheenCentre(const QRectF& iris, double phase) {
    const double p = phase / sheenSeconds;
    // The band's centre starts half a width before the iris and ends half a width after it. For an
    // iris from 10 to 30 it moves from 0 through 20, the middle, to 40.
    return iris.x() - 0.5 * iris.width() + p * 2 * iris.width();
}

QLinearGradient EyeGlyph::sheen(const QRectF& iris, double phase) {
    const qreal x = sheenCentre(iris, phase);
    // Running from the top edge to the bottom edge slants the band. Beyond both ends the gradient
    // stays transparent, so the rest of the iris keeps its own fill.
    QLinearGradient g(QPointF(x - 0.35 * iris.width(), iris.top()),
                      QPointF(x + 0.35 * iris.width(), iris.bottom()));
    QColor white(Qt::white);
    white.setAlphaF(0.85f);
    g.setStops({{0, Qt::transparent}, {0.5, white}, {1, Qt::transparent}});
    return g;
}

void EyeGlyph::draw(QPainter& painter, const QSizeF& size, const Style& style,
                    std::optional<double> seconds) {
    const qreal lw = style.lineWidth;
    // Insetting by the whole line width leaves room for the stroke's outer half. A size that
    // leaves nothing is refused below, before the painter's state is saved.
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(lw, lw, -lw, -lw);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (style.open) {
        // Iris, sheen, pupil and glint share one layer that the open outline clips.
        PaintLayer layer(painter, QRectF(QPointF(0, 0), size));
        QPainter& p = layer.painter();
        p.setPen(Qt::NoPen);
        const QRectF iris = EyeGeometry::iris(r);
        p.setBrush(style.iris ? style.iris(iris) : QBrush(style.color));
        p.drawEllipse(iris);
        if (seconds) {
            if (const auto phase = sheenPhase(*seconds)) {
                p.setBrush(sheen(iris, *phase));
                // Painted over the iris fill but before the pupil and glint, so the light passes
                // behind them.
                p.drawEllipse(iris);
            }
        }
        p.setBrush(style.pupil);
        p.drawEllipse(EyeGeometry::pupil(r));
        p.setBrush(Qt::white);
        p.drawEllipse(EyeGeometry::glint(r));
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.setBrush(Qt::black);
        QPainterPath clip = EyeGeometry::lines(true, r);
        clip.setFillRule(Qt::WindingFill);
        p.drawPath(clip);
        layer.finish();
    }
    QPen pen(style.color, lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Stroked last and straight onto the caller's painter, so the outline lies on top of the
    // coloured parts.
    painter.drawPath(EyeGeometry::lines(style.open, r));
    painter.restore();
}

void EyeGlyph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool redrawing = m_style.open && m_style.glint;
    // Without a time draw leaves the sheen out, so a closed or still eye looks the same at every
    // repaint.
    const auto seconds = redrawing ? std::optional(AnimationClock::shared().now()) : std::nullopt;
    // Records what this paint shows; the first tick after the sheen reads it and requests the
    // repaint that removes the band.
    m_sheenShown = seconds && sheenPhase(*seconds);
    draw(p, size(), m_style, seconds);
}

void EyeGlyph::onTick(double seconds) {
    // Between sheens the picture does not change; repaint only while one crosses, and once
    // more to clear the last frame of it.
    if (sheenPhase(seconds) || m_sheenShown)
        update();
}
