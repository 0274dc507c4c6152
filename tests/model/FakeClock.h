// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clock.h"

#include <QDateTime>

#include <map>
#include <memory>

// A clock that stands still until the test moves it. Due actions run in time order as
// the clock passes them; a repeating action runs once per interval passed.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start)
        : m_now(std::move(start)) {}

    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

    std::unique_ptr<ClockTimer> schedule(std::chrono::milliseconds delay, bool repeating,
                                         std::function<void()> action) override {
        const quint64 id = ++m_lastId;
        m_entries[id] = {m_now.addMSecs(delay.count()), delay, repeating, std::move(action)};
        return std::make_unique<Handle>(*this, id);
    }

    // Moves the clock forward, running every action that falls due on the way.
    void advance(std::chrono::milliseconds by) {
        const QDateTime target = m_now.addMSecs(by.count());
        while (true) {
            auto next = m_entries.end();
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (it->second.due <= target &&
                    (next == m_entries.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == m_entries.end())
                break;
            m_now = next->second.due;
            std::function<void()> action = next->second.action;
            if (next->second.repeating)
                next->second.due = next->second.due.addMSecs(next->second.interval.count());
            else
                m_entries.erase(next);
            action();
        }
        m_now = target;
    }

    // Jumps the wall clock (a machine waking from sleep) without running anything. Timers
    // run on the monotonic clock, which does not count sleep: what was due comes due that
    // much later, rather than firing at once for the time slept.
    void jump(std::chrono::milliseconds by) {
        m_now = m_now.addMSecs(by.count());
        for (auto& [id, entry] : m_entries)
            entry.due = entry.due.addMSecs(by.count());
    }

    int pending() const { return int(m_entries.size()); }

private:
    struct Entry {
        QDateTime due;
        std::chrono::milliseconds interval;
        bool repeating;
        std::function<void()> action;
    };
    struct Handle final : ClockTimer {
        Handle(FakeClock& clock, quint64 id)
            : clock(clock)
            , id(id) {}
        ~Handle() override { clock.m_entries.erase(id); }
        FakeClock& clock;
        quint64 id;
    };

    QDateTime m_now;
    quint64 m_lastId = 0;
    std::map<quint64, Entry> m_entries;
};
