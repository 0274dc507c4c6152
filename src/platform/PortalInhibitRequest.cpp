// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortalInhibitRequest.h"

#include "DBusErrorCode.h"
#include "SessionBus.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>
#include <cerrno>

namespace {

// The portal's answers: 0 granted, 1 refused by the user, 2 anything else.
int portalCode(uint response) {
    switch (response) {
    case 0:
        return 0;
    case 1:
        return -EACCES;
    default:
        return -EIO;
    }
}

// Names each portal request of this process apart (the handle_token).
QString nextPortalToken() {
    static quint64 last = 0;
    return QStringLiteral("inhibit%1").arg(++last);
}

} // namespace

PortalInhibitRequest::PortalInhibitRequest(InhibitCalls::PortalFlag flag, const QString& why, QObject* parent)
    : QObject(parent) {
    m_wait.setSingleShot(true);
    m_wait.setInterval(InhibitCalls::timeoutMs);
    connect(&m_wait, &QTimer::timeout, this, [this] { settle(-ETIMEDOUT); });

    // Listen before asking: the Response may overtake the reply that names the request.
    const QString token = nextPortalToken();
    listen(InhibitCalls::portalHandle(token), true);
    watch<QDBusObjectPath>(InhibitCalls::portalInhibit(flag, why, token),
                           [this, token](const QDBusPendingReply<QDBusObjectPath>& reply) {
                               if (reply.isError()) {
                                   // A portal that took too long may still make the request: end it too.
                                   if (reply.error().type() == QDBusError::NoReply)
                                       m_handle = InhibitCalls::portalHandle(token);
                                   return settle(DBusErrorCode::of(reply.error()));
                               }
                               m_handle = reply.value().path();
                               if (m_settled)
                                   return settle(-ECANCELED);
                               if (m_handle.isEmpty() || m_handle == QLatin1String("/"))
                                   return settle(-EIO);
                               // Older portals choose their own path.
                               if (!m_listened.contains(m_handle))
                                   listen(m_handle, true);
                               m_wait.start();
                               askOwner();
                           });
}

template<class T, class OnReply>
void PortalInhibitRequest::watch(const QDBusPendingCall& call, OnReply onReply) {
    ++m_inFlight;
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, onReply](QDBusPendingCallWatcher* watcher) {
                --m_inFlight;
                onReply(QDBusPendingReply<T>(*watcher));
                watcher->deleteLater();
                finishWhenIdle();
            });
}

void PortalInhibitRequest::askOwner() {
    // Qt 6.4 gave a reply's sender, Qt 6.8 leaves it empty: the bus says who the portal
    // is. Asked only now, as a portal started by our call had no owner before it.
    watch<QString>(InhibitCalls::portalOwner(), [this](const QDBusPendingReply<QString>& reply) {
        if (!m_wait.isActive())
            return; // settled meanwhile
        if (reply.isError())
            return settle(-EIO); // gone: whatever it granted went with it
        m_owner = reply.value();
        settleHeard();
    });
}

// Once the request and its owner are known: what else was heard is not the portal's answer.
void PortalInhibitRequest::settleHeard() {
    const auto answer = std::find_if(m_heard.cbegin(), m_heard.cend(), [this](const Response& heard) {
        return heard.sender == m_owner && heard.path == m_handle;
    });
    if (answer == m_heard.cend())
        return m_heard.clear();
    settle(portalCode(answer->code));
}

void PortalInhibitRequest::listen(const QString& handle, bool on) {
    if (handle.isEmpty())
        return;
    // Any sender: naming the portal's service would make Qt ask the bus for its owner and
    // wait. The sender is checked against the owner the bus names afterwards instead.
    QDBusConnection bus = SessionBus::connection();
    const char* slot = SLOT(heard(uint, QVariantMap, QDBusMessage));
    if (on && bus.connect(QString(), handle, InhibitCalls::portalRequestInterface,
                          InhibitCalls::portalResponse, this, slot))
        m_listened.append(handle);
    if (!on)
        bus.disconnect(QString(), handle, InhibitCalls::portalRequestInterface, InhibitCalls::portalResponse,
                       this, slot);
}

void PortalInhibitRequest::heard(uint response, const QVariantMap&, const QDBusMessage& signal) {
    if (m_settled || !m_listened.contains(signal.path()))
        return;
    m_heard.append(Response{response, signal.service(), signal.path()});
    if (!m_handle.isEmpty() && !m_owner.isEmpty())
        settleHeard();
}

void PortalInhibitRequest::cancel() {
    if (m_settled)
        return;
    settle(-ECANCELED);
}

void PortalInhibitRequest::settle(int code) {
    const bool first = !m_settled;
    m_settled = true;
    m_wait.stop();
    for (const QString& handle : std::as_const(m_listened))
        listen(handle, false);
    m_listened.clear();
    m_heard.clear();
    if (code != 0 && !m_handle.isEmpty()) {
        // Harmless after a refusal; ends a grant that comes late or is no longer wanted.
        InhibitCalls::portalClose(m_handle);
        m_handle.clear();
    }
    if (first && code != -ECANCELED)
        Q_EMIT answered(code);
    finishWhenIdle();
}

void PortalInhibitRequest::finishWhenIdle() {
    if (m_settled && idle() && !m_done) {
        m_done = true;
        Q_EMIT done();
    }
}
