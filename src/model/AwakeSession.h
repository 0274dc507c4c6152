// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeepAwake.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class ClockTimer;

// The Keep Awake session: whether the machine is being kept awake, for how long, and the
// ticking time its remaining minutes are counted against. Starting asks the system for
// an assertion and shows as pending until the answer; a refusal ends the session and is
// announced with `refused`.
class AwakeSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(int minutes READ minutes NOTIFY untilChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)

public:
    // How a start ended: held, refused by the system, or dropped by a stop before the
    // system answered.
    enum class Answer { held, refused, dropped };
    using Answered = std::function<void(Answer)>;

    explicit AwakeSession(Clock& clock, QObject* parent = nullptr);
    ~AwakeSession() override;

    // Held and counting.
    bool active() const { return m_active; }
    // Asked for, the system's answer not yet in.
    bool pending() const { return m_pending; }
    // The session's end; nothing for a session without one.
    std::optional<QDateTime> until() const { return m_until; }
    int minutes() const { return m_minutes; }
    // Advanced every second while active.
    QDateTime now() const { return m_now; }
    // "1:05:00 left" style countdown; nothing when inactive or without an end.
    std::optional<QString> remainingText() const;
    // The levels of the system that hold the session (KeepAwake::levels); they change when
    // an answer comes in (pending changes) and at a stop (active changes).
    QStringList levels() const { return m_power.levels(); }

    // A new session of `minutes` (0 or less: until turned off), replacing the current one
    // once the system has granted it. `answered`, when given, follows with the system's
    // answer; a start made before that answer shares it.
    void start(int minutes, bool display, Answered answered = {});
    // Ends the session, or drops the request under way.
    void stop();
    // Asks again with another display choice; the session and its end stay as they are.
    void holdAgain(bool display);

    // Counts the starts and stops: a session is still the one someone started while this
    // has not moved on since.
    quint64 generation() const { return m_generation; }

Q_SIGNALS:
    void activeChanged();
    void pendingChanged();
    void untilChanged();
    void nowChanged();
    // The system refused to keep the machine awake; the session has ended.
    void refused();

private:
    void granted(int minutes, bool held);
    void tick();
    void setActive(bool active);
    void setPending(bool pending);
    void setEnd(int minutes, std::optional<QDateTime> until);
    void answer(Answer how);

    Clock& m_clock;
    KeepAwake m_power;
    std::unique_ptr<ClockTimer> m_tick;
    bool m_active = false;
    bool m_pending = false;
    std::optional<QDateTime> m_until;
    int m_minutes = 0;
    QDateTime m_now;
    quint64 m_generation = 0;
    std::vector<Answered> m_waiting; // for the answer to the request under way
};
