// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusPeer.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QPointer>
#include <QThreadPool>

namespace {

// Milliseconds the bus has to reply; after that the call finishes as an error and the caller gets
// an empty name.
constexpr int askMs = 5000;

QString commOf(uint pid) {
    QFile file(QStringLiteral("/proc/%1/comm").arg(pid));
    // The process can end between the bus's answer and this read; its /proc entry is then gone and
    // the name stays empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The kernel ends comm with a newline, so "gnome-shell\n" has to be trimmed before anyone
    // compares it.
    return QString::fromLocal8Bit(file.readAll()).trimmed();
}

} // namespace

// Works in three steps: the bus turns the unique name into a process id, a pool thread reads that
// process's comm, and a queued call brings the name back to the application's thread.
void BusPeer::processName(const QDBusConnection& bus, const QString& uniqueName, QObject* context,
                          std::function<void(const QString&)> done) {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
    ask.setArguments({uniqueName});
    // The watcher is a child of `context`, so if that is destroyed before the bus replies, the
    // watcher goes with it and `done` is not called.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, askMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [context = QPointer<QObject>(context), done](QDBusPendingCallWatcher* call) {
                         // Deleted later, since the watcher is still emitting the signal that runs
                         // this lambda.
                         call->deleteLater();
                         const QDBusPendingReply<uint> reply = *call;
                         if (reply.isError()) {
                             done(QString());
                             return;
                         }
                         const uint pid = reply.value();
                         QThreadPool::globalInstance()->start([context, done, pid] {
                             const QString name = commOf(pid);
                             // Back through the application, which outlives `context`.
                             QMetaObject::invokeMethod(
                                 QCoreApplication::instance(),
                                 [context, done, name] {
                                     // `context` may have been destroyed while the worker was
                                     // reading, so the QPointer is tested here, just before use,
                                     // and `done` is then dropped.
                                     if (context)
                                         done(name);
                                 },
                                 Qt::QueuedConnection);
                         });
                     });
}
