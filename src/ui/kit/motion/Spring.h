// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A damped spring, described the way designers give it: how long one swing takes
// (`response`, seconds) and how much it is damped (`dampingFraction`, 1 = no overshoot).
// Every spring animation in the program uses this one easing.
struct Spring {
    double response = 0.5;
    double dampingFraction = 0.825;

    // Progress from 0 to 1 after `seconds`, starting at rest; overshoots 1 when under-damped.
    double value(double seconds) const;

    // A time after which the spring is within `tolerance` of 1 and counts as settled.
    double settlingTime(double tolerance = 0.001) const;
};
