// SPDX-License-Identifier: GPL-3.0-or-later
#include "SleepMonitor.h"

#include "LogindManagerProxy.h"

#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int callTimeoutMs = 1000;

const QString sleepLock = QStringLiteral("sleep");
const QString delayMode = QStringLiteral("delay");

} // namespace

SleepMonitor::SleepMonitor(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus) {}

SleepMonitor::~SleepMonitor() {
    releaseLock();
}

bool SleepMonitor::start(const QString& who, const QString& why) {
    if (m_logind)
        return true;
    if (!m_bus.isConnected())
        return false;
    m_who = who;
    m_why = why;
    m_logind = std::make_unique<LogindManagerProxy>(QStringLiteral("org.freedesktop.login1"),
                                                    QStringLiteral("/org/freedesktop/login1"), m_bus);
    m_logind->setTimeout(callTimeoutMs);
    // Listen before locking, so a sleep that begins in between is not missed. Without
    // logind the signal never comes and the lock is refused: nothing happens at all.
    connect(m_logind.get(), &LogindManagerProxy::PrepareForSleep, this, &SleepMonitor::prepareForSleep);
    retakeLock();
    return true;
}

void SleepMonitor::prepareForSleep(bool sleeping) {
    m_sleeping = sleeping;
    if (sleeping) {
        Q_EMIT willSleep();
        releaseLock();
    } else {
        retakeLock();
        Q_EMIT didWake();
    }
}

void SleepMonitor::adoptLock(const QDBusUnixFileDescriptor& fd) {
    // The reply's copy closes with the reply; ours must not leak into child processes.
    if (fd.isValid() && m_lockFd < 0)
        m_lockFd = ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 3);
}

void SleepMonitor::retakeLock() {
    // Not awaited: starting or waking is no time to stall the main thread on a busy bus.
    if (m_lockFd >= 0 || m_lockRequested)
        return;
    m_lockRequested = true;
    auto* call = new QDBusPendingCallWatcher(m_logind->Inhibit(sleepLock, m_who, m_why, delayMode), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
        m_lockRequested = false;
        if (!reply.isError() && !m_sleeping)
            adoptLock(reply.value());
        call->deleteLater();
        Q_EMIT lockAnswered(m_lockFd >= 0);
    });
}

void SleepMonitor::releaseLock() {
    if (m_lockFd < 0)
        return;
    ::close(m_lockFd);
    m_lockFd = -1;
}
