// SPDX-License-Identifier: GPL-3.0-or-later
#include "Inhibitors.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace Inhibitors {

bool logindPresent() {
    const QDBusConnection bus = QDBusConnection::systemBus();
    // The connection is checked first, as there may be no bus interface to ask without one.
    return bus.isConnected() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1"));
}

QStringList list() {
    const QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(request);
    QStringList entries;
    // A failure comes back as an entry of its own, so a test that compares lists shows the error
    // instead of taking it for no locks.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {QStringLiteral("ListInhibitors failed: ") + reply.errorMessage()};
    const QDBusArgument locks = reply.arguments().constFirst().value<QDBusArgument>();
    locks.beginArray();
    while (!locks.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        locks.beginStructure();
        // The reads must follow the order and types of logind's structure. uid and pid are read to
        // get past them and then dropped, since they differ from run to run.
        locks >> what >> who >> why >> mode >> uid >> pid;
        locks.endStructure();
        entries.append(entry(what, who, why, mode));
    }
    locks.endArray();
    return entries;
}

int asked() {
    // The mock's own log of the calls it answered.
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetMethodCalls"));
    request << QStringLiteral("Inhibit");
    const QDBusMessage reply = QDBusConnection::systemBus().call(request);
    // -1 keeps a failed question apart from 0, a log with no Inhibit calls.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return -1;
    const QDBusArgument calls = reply.arguments().constFirst().value<QDBusArgument>();
    int count = 0;
    calls.beginArray();
    while (!calls.atEnd()) {
        quint64 time = 0;
        calls.beginStructure();
        calls >> time;
        calls.beginArray();
        // The arguments are of no interest, but they have to be read through before the structure
        // can be closed and the next call reached.
        while (!calls.atEnd()) {
            QDBusVariant arg;
            calls >> arg;
        }
        calls.endArray();
        calls.endStructure();
        ++count;
    }
    calls.endArray();
    return count;
}

// Tests can build the expected line with this and compare it with list(): "idle", "App", "Busy"
// and "block" give "idle | App | Busy | block".
QString entry(const QString& what, const QString& who, const QString& why, const QString& mode) {
    return QStringList{what, who, why, mode}.join(QLatin1String(" | "));
}

} // namespace Inhibitors
