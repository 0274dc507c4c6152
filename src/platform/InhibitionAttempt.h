// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PowerInhibition.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class PendingInhibition;
class PortalInhibitRequest;
class QDBusPendingCall;

// The calls behind one PendingInhibition, every level at once and each on its own time-out:
// logind's lock; the desktop services one after the other until one accepts; with the
// display also the X server's saver, the screen saver service and KDE's policy agent. Main
// thread only. When its request is abandoned it lives on until every reply in flight is
// in, to let go of whatever the late ones grant, and then deletes itself; so it does once
// it has answered.
class InhibitionAttempt : public QObject {
    Q_OBJECT

public:
    InhibitionAttempt(const PowerInhibition::Request& request, PendingInhibition* owner);

    // The request is gone: lets go of everything granted, now and as late replies come in.
    void abandon();

private:
    enum class Desktop { GnomeSession, PowerManagement, Portal };

    template<class T, class OnReply>
    void watch(const QDBusPendingCall& call, OnReply onReply);
    void askLogind();
    void askX11();
    void askScreenSaver();
    void askKde();
    void askDesktop(Desktop service);
    void askPortal();
    void portalAnswered(int code);
    void desktopAnswered(Desktop service, int code);
    void displayAnswered(int code);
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
    int m_displayOut = 0;                    // display levels still to answer
    int m_displayRefusal = 0;
    QTimer m_x11Wait;                       // for the X server's answer
    QList<PortalInhibitRequest*> m_portals; // the portal's requests not done yet
    int m_portalOut = 0;                    // of them, those still to answer
    int m_portalRefusal = 0;
    bool m_portalGranted = false;
};
