// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>

class LogindManagerProxy;
class QDBusUnixFileDescriptor;

// The machine's sleep and wake, from logind's PrepareForSleep signal. While the machine is
// awake we hold a "delay" sleep lock, so that logind waits for the will-sleep handlers
// (connected directly, they run inside the emission) before it suspends; the lock is let go
// right after them, so no suspend ever waits on us for longer, and taken again on wake.
class SleepMonitor : public QObject {
    Q_OBJECT

public:
    // `bus` is the system bus but for tests.
    explicit SleepMonitor(const QDBusConnection& bus = QDBusConnection::systemBus(),
                          QObject* parent = nullptr);
    ~SleepMonitor() override;

    // Follows sleep and wake, and asks for the delay lock (`who` and `why` show in logind's
    // list of inhibitors); returns at once, and `lockAnswered` follows. False, and nothing
    // followed, when there is no bus.
    bool start(const QString& who, const QString& why);

    bool holdsDelayLock() const { return m_lockFd >= 0; }

Q_SIGNALS:
    void willSleep();
    void didWake();
    // A request for the delay lock is over: `held` when we now hold it.
    void lockAnswered(bool held);

private:
    void prepareForSleep(bool sleeping);
    void adoptLock(const QDBusUnixFileDescriptor& fd);
    void retakeLock();
    void releaseLock();

    QDBusConnection m_bus;
    std::unique_ptr<LogindManagerProxy> m_logind;
    QString m_who;
    QString m_why;
    int m_lockFd = -1; // our own copy of logind's lock descriptor
    bool m_sleeping = false;
    bool m_lockRequested = false;
};
