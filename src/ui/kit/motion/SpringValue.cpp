// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpringValue.h"

// Eases a number between two ends by the time since its last change, and rests on the target once
// the settling time, worked out here once, has passed.
SpringValue::SpringValue(Spring spring, double value)
    : m_spring(spring)
    , m_from(value)
    , m_to(value)
    , m_settle(spring.settlingTime()) {}

void SpringValue::setTarget(double target, double now) {
    if (target == m_to)
        return;
    // Read before the target and start time change, since it depends on both.
    m_from = value(now);
    m_to = target;
    m_start = now;
}

void SpringValue::jumpTo(double value) {
    m_from = m_to = value;
}

double SpringValue::value(double now) const {
    if (m_from == m_to || now - m_start >= m_settle)
        return m_to;
    return m_from + (m_to - m_from) * m_spring.value(now - m_start);
}

bool SpringValue::moving(double now) const {
    return m_from != m_to && now - m_start < m_settle;
}
