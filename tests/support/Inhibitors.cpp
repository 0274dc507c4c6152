#include "Inhibitors.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace Inhibitors {

bool logindPresent() {
    return QDBusConnection::systemBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.login1"));
}

QStringList list() {
    const QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(request);
    QStringList entries;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {QStringLiteral("ListInhibitors failed: ") + reply.errorMessage()};
    const QDBusArgument locks = reply.arguments().constFirst().value<QDBusArgument>();
    locks.beginArray();
    while (!locks.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        locks.beginStructure();
        locks >> what >> who >> why >> mode >> uid >> pid;
        locks.endStructure();
        entries.append(entry(what, who, why, mode));
    }
    locks.endArray();
    return entries;
}

QString entry(const QString& what, const QString& who, const QString& why, const QString& mode) {
    return QStringList{what, who, why, mode}.join(QLatin1String(" | "));
}

} // namespace Inhibitors
