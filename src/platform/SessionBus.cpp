// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionBus.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <optional>

namespace {

// How often the connection is looked at besides the bus's own word of its end.
constexpr int checkMs = 5000;

// Shared between the main thread and the worker that reconnects, so every access goes through the
// mutex. `bus` stays empty, and `generation` 0, until the first call of SessionBus::connection().
struct Current {
    QMutex mutex;
    std::optional<QDBusConnection> bus;
    quint64 generation = 0;
    // Raised for each try, failed ones too, while `generation` moves only when a connection is
    // stored. With attempt 1 stored, 2 and 3 failed and 4 taken, `generation` is 2 and the name
    // ends in 4.
    quint64 attempts = 0;
};

// Never destroyed: a connection torn down after the application has gone warns.
Current& current() {
    static Current* state = new Current;
    return *state;
}

// Qt hands back the existing connection when a name is used twice, so a new connection needs a new
// name.
QString nameOf(quint64 attempt) {
    return QStringLiteral("sorvanel-session-%1").arg(attempt);
}

// A connection of our own rather than Qt's shared one: ours can be replaced.
QDBusConnection connectOnce() {
    quint64 attempt = 0;
    {
        // Held for the count only: connecting can take long, and connection() must not wait for it
        // on this mutex.
        const QMutexLocker locker(&current().mutex);
        attempt = ++current().attempts;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, nameOf(attempt));
    if (!bus.isConnected())
        QDBusConnection::disconnectFromBus(nameOf(attempt));
    return bus;
}

} // namespace

SessionBus::SessionBus() = default;

SessionBus& SessionBus::instance() {
    static SessionBus* bus = new SessionBus; // lives as long as the process
    return *bus;
}

// Blocks on the first call only. Later calls get a copy of the stored connection even when it is
// dead; replacing it is left to connectAgain().
QDBusConnection SessionBus::connection() {
    {
        const QMutexLocker locker(&current().mutex);
        if (current().bus)
            return *current().bus;
    }
    // Made outside the lock, because connectOnce() takes the same mutex, which is not recursive.
    // Another thread may have stored one meanwhile, hence the second look below.
    QDBusConnection made = connectOnce();
    const QMutexLocker locker(&current().mutex);
    if (!current().bus) {
        current().bus = made;
        current().generation = 1;
    }
    return *current().bus;
}

quint64 SessionBus::generation() {
    // Makes sure that something is stored, so the answer is at least 1. It locks for itself and so
    // comes before the locker.
    connection();
    const QMutexLocker locker(&current().mutex);
    return current().generation;
}

void SessionBus::watch() {
    if (m_watching)
        return;
    m_watching = true;
    m_check = new QTimer(this);
    m_check->setInterval(checkMs);
    connect(m_check, &QTimer::timeout, this, &SessionBus::check);
    m_retry = new QTimer(this);
    // Started again by each failed try, so the next one begins retryMs after a failure and two
    // never overlap.
    m_retry->setSingleShot(true);
    m_retry->setInterval(retryMs);
    connect(m_retry, &QTimer::timeout, this, &SessionBus::connectAgain);
    QDBusConnection bus = connection();
    // libdbus tells a connection of its end with this signal of its own.
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
                SLOT(disconnected()));
    m_check->start();
    // A connection that never came up sends no Disconnected signal, so this case enters the same
    // path as a loss.
    if (!bus.isConnected())
        disconnected();
}

void SessionBus::check() {
    if (!m_connecting && !connection().isConnected())
        disconnected();
}

void SessionBus::disconnected() {
    if (m_connecting)
        return;
    // The signal and the timer may both report one loss; the first to arrive starts the round.
    // This stays set through all the retries.
    m_connecting = true;
    m_check->stop();
    qWarning().noquote() << QStringLiteral("Sorvanel: lost the session bus; connecting again");
    Q_EMIT lost();
    connectAgain();
}

void SessionBus::connectAgain() {
    QPointer<SessionBus> self(this);
    // Connecting waits for the bus's answer: not on the main thread.
    QThreadPool::globalInstance()->start(
        [self] {
            const QDBusConnection bus = connectOnce();
            // Back to the application's thread, where the timers and flags are used. The
            // application is the target because this object may be gone; `self` tells.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, bus] {
                    if (!self)
                        return;
                    if (!bus.isConnected()) {
                        self->m_retry->start();
                        return;
                    }
                    QString old;
                    {
                        const QMutexLocker locker(&current().mutex);
                        // Read before `bus` is overwritten, as the old connection is closed by its
                        // name once callers already get the new one.
                        old = current().bus ? current().bus->name() : QString();
                        current().bus = bus;
                        ++current().generation;
                    }
                    if (!old.isEmpty())
                        QDBusConnection::disconnectFromBus(old);
                    // The subscription made in watch() belonged to the old connection. The copy is
                    // needed because the captured `bus` is const.
                    QDBusConnection(bus).connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                                                 QStringLiteral("org.freedesktop.DBus.Local"),
                                                 QStringLiteral("Disconnected"), self.data(),
                                                 SLOT(disconnected()));
                    // Cleared before `reconnected`, so that a loss noticed in one of its slots
                    // starts a new round.
                    self->m_connecting = false;
                    self->m_check->start();
                    qWarning().noquote()
                        << QStringLiteral("Sorvanel: back on the session bus as %1").arg(bus.baseService());
                    Q_EMIT self->reconnected();
                },
                Qt::QueuedConnection);
        });
}
