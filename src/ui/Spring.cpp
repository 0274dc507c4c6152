/*
 * Computes the unit step response of a damped spring: value() rises from 0 towards 1, and
 * settlingTime() estimates how long that takes to within a tolerance.
 */
#include "Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double Spring::value(double seconds) const
{
    if (seconds <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi / std::max(response, 1e-6);
    // Negative damping would make the exponentials grow instead of decay.
    const double zeta = std::max(dampingFraction, 0.0);
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * seconds);
        return 1 - decay * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
    }
    // Critical damping needs its own formula: with zeta at 1, the one above would divide by damped
    // = 0 and the one below by r2 - r1 = 0.
    if (zeta == 1)
        return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double r1 = -zeta * omega + root;
    const double r2 = -zeta * omega - root;
    return 1 - (r2 * std::exp(r1 * seconds) - r1 * std::exp(r2 * seconds)) / (r2 - r1);
}

double Spring::settlingTime(double tolerance) const
{
    // The envelope e^(-zeta*omega*t) bounds the error of an under-damped spring.
    const double omega = 2 * std::numbers::pi / std::max(response, 1e-6);
    // The 0.05 floor keeps the time finite for an undamped spring. With response 0.2, damping 1
    // and tolerance 0.001, this gives 6.91 / 31.4, about 0.22 seconds.
    const double rate = std::max(std::min(dampingFraction, 1.0), 0.05) * omega;
    return std::log(1 / tolerance) / rate;
}
