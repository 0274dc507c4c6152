// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clock.h"

#include <QTimer>

namespace {

class QtTimer final : public ClockTimer {
public:
    // The timer fires in the event loop of the thread that creates it, so scheduling belongs on
    // the main thread.
    QtTimer(std::chrono::milliseconds delay, bool repeating, std::function<void()> action) {
        m_timer.setSingleShot(!repeating);
        // Coarse timers may be 5 percent off, half a second at ten seconds, so shorter delays are
        // precise.
        m_timer.setTimerType(delay < std::chrono::seconds(10) ? Qt::PreciseTimer : Qt::CoarseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(action));
        m_timer.start(delay);
    }

private:
    // Held by value: destroying the handle stops the timer and drops its action.
    QTimer m_timer;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }

    std::unique_ptr<ClockTimer> schedule(std::chrono::milliseconds delay, bool repeating,
                                         std::function<void()> action) override {
        return std::make_unique<QtTimer>(delay, repeating, std::move(action));
    }
};

} // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}
