// SPDX-License-Identifier: GPL-3.0-or-later
#include "Transition.h"

#include "AnimationClock.h"
#include "ClockSubscription.h"

#include <QEasingCurve>
#include <QWidget>

namespace {

// The ease-out of the platform's animations: a cubic Bézier through (0.58, 1).
const QEasingCurve& easeOutCurve() {
    // Built on the first call and shared by the transitions that ease out.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

} // namespace

Transition::Transition(QWidget* view, Spring spring)
    : QObject(view)
    , m_view(view)
    , m_frames(new ClockSubscription(view, [this](double now) { onTick(now); }))
    , m_spring(spring) {}

Transition::Transition(QWidget* view, double easeOutSeconds)
    : Transition(view, Spring{}) {
    // The floor keeps this above 0, which is how `progress` tells an ease-out from a spring, and
    // keeps its division valid.
    m_easeOutSeconds = std::max(easeOutSeconds, 0.001);
}

double Transition::progress(double elapsed) const {
    if (m_easeOutSeconds > 0)
        return elapsed >= m_easeOutSeconds ? 1.0
                                           : easeOutCurve().valueForProgress(elapsed / m_easeOutSeconds);
    // A spring's formula has no last moment, so from the settling time on the result is exactly 1.
    return elapsed >= m_spring.settlingTime() ? 1.0 : m_spring.value(elapsed);
}

double Transition::value() const {
    if (m_from == m_to)
        return m_to;
    return m_from + (m_to - m_from) * progress(AnimationClock::shared().now() - m_start);
}

bool Transition::isRunning() const {
    return m_from != m_to && progress(AnimationClock::shared().now() - m_start) < 1.0;
}

void Transition::setTarget(double target) {
    if (target == m_to)
        return;
    if (!m_view->isVisible()) {
        jump(target);
        return;
    }
    // Taken before the ends and the start time are replaced, so the number does not leap: turned
    // back to 0 while at 0.4, it runs from 0.4 to 0.
    m_from = value();
    m_to = target;
    m_start = AnimationClock::shared().now();
    m_frames->setWanted(true);
    m_view->update();
}

void Transition::jump(double target) {
    // Equal ends mean at rest: `value` then returns the target without asking the clock.
    m_from = m_to = target;
    m_frames->setWanted(false);
    m_view->update();
}

void Transition::onTick(double) {
    // Asked for before the check below, so that the frame showing the final value is painted too.
    m_view->update();
    if (!isRunning()) {
        m_from = m_to;
        m_frames->setWanted(false);
    }
}
