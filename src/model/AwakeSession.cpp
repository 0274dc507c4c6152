// SPDX-License-Identifier: GPL-3.0-or-later
#include "AwakeSession.h"
#include "AwakeText.h"
#include "Clock.h"

#include <utility>

using namespace std::chrono_literals;

AwakeSession::AwakeSession(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_now(clock.now()) {}

AwakeSession::~AwakeSession() = default;

std::optional<QString> AwakeSession::remainingText() const {
    if (!m_active || !m_until)
        return std::nullopt;
    return AwakeText::remaining(*m_until, m_now);
}

void AwakeSession::start(int minutes, bool display, Answered answered) {
    ++m_generation;
    if (answered)
        m_waiting.push_back(std::move(answered));
    setPending(true);
    m_power.request(display, [this, minutes](bool held) { granted(minutes, held); });
}

void AwakeSession::granted(int minutes, bool held) {
    setPending(false);
    if (!held) {
        // Whatever was held is gone by now: a session that went on would claim to keep
        // the machine awake while nothing does.
        answer(Answer::refused);
        stop();
        Q_EMIT refused();
        return;
    }
    m_now = m_clock.now();
    Q_EMIT nowChanged();
    setEnd(minutes, minutes >= 1 ? std::optional(m_now.addSecs(qint64(minutes) * 60)) : std::nullopt);
    setActive(true);
    m_tick = m_clock.schedule(1s, true, [this] { tick(); });
    answer(Answer::held);
}

void AwakeSession::holdAgain(bool display) {
    if (!m_active || m_pending)
        return;
    // Only the display choice changes; the session and its timer stay as they are.
    setPending(true);
    m_power.request(display, [this](bool held) {
        setPending(false);
        if (!held) {
            stop();
            Q_EMIT refused();
        }
    });
}

void AwakeSession::stop() {
    ++m_generation;
    answer(Answer::dropped);
    m_power.release();
    m_tick.reset();
    setPending(false);
    setEnd(m_minutes, std::nullopt);
    setActive(false);
}

void AwakeSession::tick() {
    m_now = m_clock.now();
    Q_EMIT nowChanged();
    // A wall-clock comparison: a session whose end passed while the machine slept ends
    // on the first tick after wake.
    if (m_until && m_now >= *m_until)
        stop();
}

void AwakeSession::answer(Answer how) {
    // Taken out first: an answer may start or stop a session.
    const std::vector<Answered> waiting = std::exchange(m_waiting, {});
    for (const Answered& answered : waiting)
        answered(how);
}

void AwakeSession::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
}

void AwakeSession::setPending(bool pending) {
    if (m_pending == pending)
        return;
    m_pending = pending;
    Q_EMIT pendingChanged();
}

void AwakeSession::setEnd(int minutes, std::optional<QDateTime> until) {
    if (m_minutes == minutes && m_until == until)
        return;
    m_minutes = minutes;
    m_until = until;
    Q_EMIT untilChanged();
}
