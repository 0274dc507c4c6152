// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

// A pending delayed or repeating action; destroying the handle cancels it.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
};

// The model's one source of time and of delayed work, so that tests can drive sessions,
// banners and phases without waiting. Actions always run on the main thread.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;

    // Runs `action` after `delay` (again every `delay` when `repeating`) until the
    // returned handle is destroyed.
    virtual std::unique_ptr<ClockTimer> schedule(std::chrono::milliseconds delay, bool repeating,
                                                 std::function<void()> action) = 0;

    // Wall-clock time and Qt timers.
    static Clock& system();
};
