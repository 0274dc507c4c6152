// SPDX-License-Identifier: GPL-3.0-or-later
#include "DBusErrorCode.h"

#include <QDBusError>

#include <cerrno>

namespace DBusErrorCode {

// Sorts by Qt's error type first, then by the raw name for errors that type does not tell apart.
// An InvalidArgs error, for example, matches neither and ends as -EIO.
int of(const QDBusError& error) {
    switch (error.type()) {
    case QDBusError::NoError:
        return 0;
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    // A running service that lacks the object, interface or method counts the same as one that is
    // not there.
    case QDBusError::UnknownMethod:
        return -ENOENT;
    case QDBusError::AccessDenied:
        return -EACCES;
    case QDBusError::NoReply:
    // Qt has separate types for the D-Bus errors Timeout and TimedOut, so both are listed.
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return -ETIMEDOUT;
    default:
        break;
    }
    // Names Qt has no type for.
    const QString name = error.name();
    if (name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return -ENOENT;
    if (name == QLatin1String("org.freedesktop.DBus.Error.AuthFailed") ||
        name == QLatin1String("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") ||
        name == QLatin1String("org.freedesktop.portal.Error.NotAllowed"))
        return -EACCES;
    return -EIO;
}

} // namespace DBusErrorCode
