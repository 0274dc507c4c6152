#pragma once

#include "PowerInhibition.h"

#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <memory>
#include <optional>

class PendingInhibition;
class QDBusPendingCall;

// The calls behind one PendingInhibition: logind's lock, and at the same time the desktop
// services one after the other until one accepts. Main thread only. When its request is
// abandoned it lives on until every reply in flight is in, to let go of whatever the late
// ones grant, and then deletes itself; so it does once it has answered.
class InhibitionAttempt : public QObject {
    Q_OBJECT

public:
    InhibitionAttempt(const PowerInhibition::Request& request, PendingInhibition* owner);

    // The request is gone: lets go of everything granted, now and as late replies come in.
    void abandon();

private Q_SLOTS:
    void portalAnswered(uint response, const QVariantMap& results, const QDBusMessage& signal);

private:
    enum class Desktop { GnomeSession, PowerManagement, Portal };
    struct Response {
        uint code = 0;
        QString sender;
        QString path;
    };

    template<class T, class OnReply>
    void watch(const QDBusPendingCall& call, OnReply onReply);
    void askDesktop(Desktop service);
    void askScreenSaver();
    void askPortal();
    void listenToPortal(const QString& handle, bool listen);
    void askPortalOwner();
    void settleHeardPortal();
    void settlePortal(int code);
    void desktopAnswered(Desktop service, int code);
    void answerWhenDone();
    void retireWhenIdle();
    bool abandoned() const { return !m_owner; }

    const PowerInhibition::Request m_request;
    PendingInhibition* m_owner;
    std::unique_ptr<PowerInhibition> m_held; // what the levels granted so far
    int m_inFlight = 0;                      // calls whose replies are still to come
    std::optional<int> m_systemCode;         // set once logind answered
    std::optional<int> m_desktopCode;        // set once the desktop services answered
    int m_desktopRefusal = 0;                // the telling refusal among them so far

    // The portal grants its inhibition in its request's Response, which may come before
    // the reply that names the request, or before we know who the portal is.
    QStringList m_portalListened; // request paths we listen on for the Response
    QString m_portalHandle;       // the request, once the reply named it
    QString m_portalOwner;        // the portal's unique name: only its Response counts
    QList<Response> m_heard;      // Responses seen before both were known
    QTimer m_portalWait;          // for the owner and the Response, after the reply
};
