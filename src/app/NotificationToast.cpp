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

// Sends the toast as an asynchronous Notify call and settles the outcome when the watcher
// finishes. A good reply's number is kept in m_lastId and goes out with the next call, so that the
// server replaces that notice; an error resets it and hands the same toast to the fallback. A
// server that does not answer counts as an error after this time, which is also how late the
// fallback can come.
constexpr int replyTimeoutMs = 5000;

} // namespace

// The fallback may be null, and a failure is then only logged. It is not owned and must outlive
// this object.
NotificationToast::NotificationToast(ToastPresenter* fallback, QObject* parent)
    : QObject(parent)
    , m_fallback(fallback) {}

void NotificationToast::show(const QString& title, const QString& detail, const QString& symbol,
                             double seconds) {
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Transient: a passing notice, not one to keep in the desktop's list.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("org.sorvanel.Sorvanel")},
                            {QStringLiteral("transient"), true}};
    // 2.5 seconds become 2500; a negative time becomes 0.
    const int timeoutMs = int(std::lround(std::max(seconds, 0.0) * 1000));
    notify << QStringLiteral("Sorvanel") << m_lastId << QStringLiteral("sorvanel") << title << detail
           << QStringList() << hints << qint32(timeoutMs);
    // As a child of this object the watcher goes with it, so the handler cannot run on a destroyed
    // toast.
    auto* watcher =
        new QDBusPendingCallWatcher(SessionBus::connection().asyncCall(notify, replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, title, detail, symbol, seconds](QDBusPendingCallWatcher* call) {
                // Deleted later because the watcher is still emitting its signal.
                call->deleteLater();
                const QDBusPendingReply<quint32> reply = *call;
                if (reply.isError()) {
                    // The next one may reach a server started since: this one has no number to replace.
                    m_lastId = 0;
                    const QString why = reply.error().message();
                    if (!m_fallback) {
                        qCWarning(shellLog).noquote() << "the notice went unshown:" << why;
                        return;
                    }
                    qCWarning(shellLog).noquote()
                        << QStringLiteral("no desktop notification (%1): the toast shows its own window")
                               .arg(why);
                    m_fallback->show(title, detail, symbol, seconds);
                    return;
                }
                m_lastId = reply.value();
            });
    qCDebug(shellLog).noquote() << "toast sent as a notification:" << title;
}
