// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToastMotion.h"

#include "ToastPlacement.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>

namespace {

QEasingCurve bezier(QPointF c1, QPointF c2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

// Clamped at both ends, so a frame that comes late gets 1 and not more: 0.14 of 0.28 seconds gives
// 0.5, 0.35 gives 1.
double progress(double elapsed, double duration) {
    return std::clamp(elapsed / duration, 0.0, 1.0);
}

} // namespace

double ToastMotion::easeOut(double t) {
    static const QEasingCurve curve = bezier({0, 0}, {0.58, 1});
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

double ToastMotion::standardEase(double t) {
    static const QEasingCurve curve = bezier({0.25, 0.1}, {0.25, 1});
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

// One eased value drives both parts, so they finish together: opacity goes from 0 to 1 while lift
// goes from 14 to 0.
ToastMotion::Frame ToastMotion::fadeIn(double elapsed) {
    const double eased = easeOut(progress(elapsed, fadeInSeconds));
    return {eased, ToastPlacement::slideDistance * (1 - eased)};
}

// The curve scales `from`, so a toast at 0.5 fades on without a jump.
double ToastMotion::fadeOut(double elapsed, double from) {
    return from * (1 - standardEase(progress(elapsed, fadeOutSeconds)));
}
