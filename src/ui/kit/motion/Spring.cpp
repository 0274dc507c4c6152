// SPDX-License-Identifier: GPL-3.0-or-later
#include "Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double Spring::value(double seconds) const {
    if (seconds <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi / std::max(response, 1e-6);
    const double zeta = std::max(dampingFraction, 0.0);
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * seconds);
        return 1 - decay * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
    }
    if (zeta == 1)
        return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double r1 = -zeta * omega + root;
    const double r2 = -zeta * omega - root;
    return 1 - (r2 * std::exp(r1 * seconds) - r1 * std::exp(r2 * seconds)) / (r2 - r1);
}

double Spring::settlingTime(double tolerance) const {
    const double omega = 2 * std::numbers::pi / std::max(response, 1e-6);
    const double zeta = std::max(dampingFraction, 0.05);
    tolerance = std::clamp(tolerance, 1e-9, 0.5);
    if (zeta < 1) {
        // The error of an under-damped spring swings inside e^(-zeta*omega*t) / sqrt(1 - zeta^2).
        return std::log(1 / (tolerance * std::sqrt(1 - zeta * zeta))) / (zeta * omega);
    }
    // Critically and over-damped springs creep up on 1 at the rate of their slower root;
    // start from that estimate and walk on until the error is small enough.
    const double slowRate = omega * (zeta - std::sqrt(zeta * zeta - 1));
    double t = std::log(1 / tolerance) / slowRate;
    while (1 - value(t) > tolerance)
        t *= 1.05;
    return t;
}
