// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>

// The one clock behind every animation on screen. It ticks at most 30 times a second, and
// only while at least one view that needs frames is attached; views attach when shown and
// detach when hidden (see ClockSubscription). Phases come from the wall clock in seconds
// since 2001-01-01 00:00:00 UTC, so every shimmer and sheen on screen moves in step.
class AnimationClock : public QObject {
    Q_OBJECT
public:
    using TimeSource = std::function<double()>;
    using Tick = std::function<void(double seconds)>;

    static constexpr int intervalMs = 34; // just under 30 frames a second

    static AnimationClock& shared();

    // Seconds since 2001-01-01 00:00:00 UTC of a Unix time in milliseconds.
    static double referenceSeconds(qint64 unixMs);

    double now() const;

    // Tests fix the time; an empty source brings back the wall clock.
    void setTimeSource(TimeSource source);

    // `view` receives `onTick` on every tick until detached or destroyed. Attaching again
    // replaces its callback.
    void attach(QObject* view, Tick onTick);
    void detach(QObject* view);
    bool isAttached(const QObject* view) const;

    bool isRunning() const;
    int attachedCount() const;

    // Runs one tick at once, as the timer would; for tests and benchmarks.
    void tickNow();

private:
    explicit AnimationClock(QObject* parent = nullptr);
    void updateTimer();

    TimeSource m_source;
    QHash<QObject*, Tick> m_views;
    QTimer m_timer;
};
