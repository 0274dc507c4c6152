// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Spring.h"

#include <QObject>

class ClockSubscription;
class QWidget;

// One animated number of a view (a press, a highlight, a knob), easing from where it stands
// to its new target by a damped spring or an ease-out curve. Time comes from the shared
// animation clock, which repaints the view until the value has arrived; a hidden view jumps.
class Transition : public QObject {
public:
    Transition(QWidget* view, Spring spring);
    Transition(QWidget* view, double easeOutSeconds);

    double value() const;
    double target() const { return m_to; }
    bool isRunning() const;

    void setTarget(double target);
    void jump(double target);

private:
    double progress(double elapsed) const;
    void onTick(double now);

    QWidget* m_view;
    ClockSubscription* m_frames;
    Spring m_spring;
    double m_easeOutSeconds = 0; // 0: the spring curve
    double m_from = 0;
    double m_to = 0;
    double m_start = 0;
};
