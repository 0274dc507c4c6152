// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnimationClock.h"

#include <QDateTime>

namespace {
// Gives every attached view the same time on each tick of a single timer. attach() and detach()
// edit the table of callbacks and then let updateTimer() start or stop the timer to match;
// tickNow() reads the time once, from the replaceable source or the wall clock, and passes it
// round.
constexpr qint64 referenceUnixSeconds = 978307200; // 2001-01-01 00:00:00 UTC
}

AnimationClock& AnimationClock::shared() {
    // Never deleted, so a subscription destroyed late in shutdown can still detach.
    static AnimationClock* clock = new AnimationClock;
    return *clock;
}

AnimationClock::AnimationClock(QObject* parent)
    : QObject(parent) {
    m_timer.setInterval(intervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnimationClock::tickNow);
}

double AnimationClock::referenceSeconds(qint64 unixMs) {
    return double(unixMs - referenceUnixSeconds * 1000) / 1000.0;
}

double AnimationClock::now() const {
    if (m_source)
        return m_source();
    return referenceSeconds(QDateTime::currentMSecsSinceEpoch());
}

void AnimationClock::setTimeSource(TimeSource source) {
    m_source = std::move(source);
}

void AnimationClock::attach(QObject* view, Tick onTick) {
    if (!view)
        return;
    // Connected on the first attach only; attaching again would otherwise pile up connections.
    if (!m_views.contains(view))
        connect(view, &QObject::destroyed, this, [this, view] { detach(view); });
    m_views.insert(view, std::move(onTick));
    updateTimer();
}

void AnimationClock::detach(QObject* view) {
    if (m_views.remove(view))
        disconnect(view, &QObject::destroyed, this, nullptr);
    updateTimer();
}

bool AnimationClock::isAttached(const QObject* view) const {
    return m_views.contains(const_cast<QObject*>(view));
}

bool AnimationClock::isRunning() const {
    return m_timer.isActive();
}

int AnimationClock::attachedCount() const {
    return int(m_views.size());
}

void AnimationClock::tickNow() {
    const double seconds = now();
    // A callback may detach itself or others; work on a snapshot and skip the departed.
    const auto views = m_views;
    for (auto it = views.begin(); it != views.end(); ++it) {
        // A view detached earlier in this tick is skipped, and one attached during it waits for
        // the next.
        if (m_views.contains(it.key()) && it.value())
            it.value()(seconds);
    }
}

void AnimationClock::updateTimer() {
    if (m_views.isEmpty())
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}
