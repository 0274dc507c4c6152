// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "InhibitCalls.h"

#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

class QDBusPendingCall;

// One request to the desktop portal's Inhibit, for one kind. The portal grants it in the
// request's Response, which may come before the reply that names the request, or before we
// know who the portal is; only the portal's own Response counts. Main thread only.
class PortalInhibitRequest : public QObject {
    Q_OBJECT

public:
    PortalInhibitRequest(InhibitCalls::PortalFlag flag, const QString& why, QObject* parent);

    // The request's handle, for closing it, once granted.
    QString handle() const { return m_handle; }
    // Nobody wants the answer any more: ends what the portal grants, now or later.
    void cancel();
    // No call of ours still out: what it granted late has been closed.
    bool idle() const { return m_inFlight == 0 && !m_wait.isActive(); }

Q_SIGNALS:
    // Once, unless cancelled first: 0 granted, else one of PowerInhibition's codes.
    void answered(int code);
    // After answered() or cancel(), once idle() holds.
    void done();

private Q_SLOTS:
    void heard(uint response, const QVariantMap& results, const QDBusMessage& signal);

private:
    struct Response {
        uint code = 0;
        QString sender;
        QString path;
    };

    template<class T, class OnReply>
    void watch(const QDBusPendingCall& call, OnReply onReply);
    void listen(const QString& handle, bool on);
    void askOwner();
    void settleHeard();
    void settle(int code);
    void finishWhenIdle();

    int m_inFlight = 0;
    bool m_settled = false;
    bool m_done = false;
    QStringList m_listened;  // request paths we listen on for the Response
    QString m_handle;        // the request, once the reply named it
    QString m_owner;         // the portal's unique name
    QList<Response> m_heard; // Responses seen before both were known
    QTimer m_wait;           // for the owner and the Response, after the reply
};
