// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Spring.h"

// One number that follows its target along a spring, timed by the caller's clock (the
// shared AnimationClock's seconds). A new target starts from wherever the value is now.
class SpringValue {
public:
    SpringValue(Spring spring, double value);

    void setTarget(double target, double now);
    // Lands on `value` without animating.
    void jumpTo(double value);

    double value(double now) const;
    double target() const { return m_to; }
    bool moving(double now) const;

private:
    Spring m_spring;
    double m_from;
    double m_to;
    double m_start = 0;
    double m_settle = 0;
};
