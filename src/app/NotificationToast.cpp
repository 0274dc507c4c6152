// SPDX-License-Identifier: GPL-3.0-or-later
#include "NotificationToast.h"
#include "SessionBus.h"
#include "ShellLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

#include <cmath>

namespace {

constexpr int replyTimeoutMs = 5000;

} // namespace

NotificationToast::NotificationToast(QObject* parent)
    : QObject(parent) {}

void NotificationToast::show(const QString& title, const QString& detail, const QString&, double seconds) {
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Transient: a passing notice, not one to keep in the desktop's list.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("org.sorvanel.Sorvanel")},
                            {QStringLiteral("transient"), true}};
    const int timeoutMs = int(std::lround(std::max(seconds, 0.0) * 1000));
    notify << QStringLiteral("Sorvanel") << m_lastId << QStringLiteral("sorvanel") << title << detail
           << QStringList() << hints << qint32(timeoutMs);
    auto* watcher =
        new QDBusPendingCallWatcher(SessionBus::connection().asyncCall(notify, replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<quint32> reply = *call;
        if (reply.isError()) {
            qCWarning(shellLog).noquote() << "the notice went unshown:" << reply.error().message();
            return;
        }
        m_lastId = reply.value();
    });
    qCDebug(shellLog).noquote() << "toast sent as a notification:" << title;
}
