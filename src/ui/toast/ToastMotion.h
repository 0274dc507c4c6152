// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a toast comes and goes, as functions of the time since the motion began, so the
// curves can be checked without a screen or a wait.
namespace ToastMotion {

inline constexpr double fadeInSeconds = 0.28;
inline constexpr double fadeOutSeconds = 0.4;

struct Frame {
    double opacity;
    double lift; // points above the resting place
};

// Sliding down from `slideDistance` points higher while fading in, eased out.
Frame fadeIn(double elapsed);

// From `from` down to fully transparent, on the standard ease curve.
double fadeOut(double elapsed, double from = 1);

// The two cubic Bézier timing curves, for progress 0 to 1.
double easeOut(double progress);
double standardEase(double progress);

} // namespace ToastMotion
