// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class PendingInhibition;
class QObject;
class X11SaverSuspension;

// One held inhibition of idle sleep, on every level that accepted it, each asked at once
// and on its own time-out: logind's block lock on the system bus; the first desktop-level
// inhibit service that accepts (GNOME's session manager, else the power manager, else the
// desktop portal, whose idle and suspend kinds are asked apart). With the display also the
// X server's own screen saver, and the session's screen saver service and KDE's policy
// agent where they run. It is held when at least one level granted. Releasing it (or
// destroying it) closes the lock's descriptor, ends the X suspension and returns every
// cookie.
//
// Codes for a refusal (negative errno values, for the log): the first that says more than
// "nothing there", taking logind first, then the desktop services in the order asked:
//   -ENOENT     no such service (not on the bus, no bus, unknown object or method)
//   -EACCES     the service refused (access denied, not authorised, not allowed; the
//               portal's request answered 1, the user's refusal)
//   -ETIMEDOUT  the service did not answer in time (the portal: its request did not
//               answer in time either)
//   -EIO        any other failure, or a reply that makes no sense (the portal's request
//               answered anything but 0 or 1)
class PowerInhibition {
public:
    struct Request {
        bool display = false; // also keep the display from idling off
        QString who;          // the program's name
        QString why;          // shown by the system's list of inhibitors
    };

    // Asks every level without waiting; the answer comes with the request's finished()
    // (see PendingInhibition). The request belongs to `parent`, or to the caller when
    // there is none; destroying it before it finished cancels it.
    static PendingInhibition* request(const Request& request, QObject* parent = nullptr);

    // The same, waited for in a local event loop (user input held back): only for the
    // self-test, which has no event loop of its own to keep alive. Anything that runs on
    // the GUI thread uses request(). Null when no level accepted; `errorCode` then
    // receives the code. Needs a QCoreApplication.
    static std::unique_ptr<PowerInhibition> acquire(const Request& request, int* errorCode = nullptr);

    ~PowerInhibition();
    PowerInhibition(const PowerInhibition&) = delete;
    PowerInhibition& operator=(const PowerInhibition&) = delete;

    // Lets go of everything held; the returns to the desktop services are not awaited.
    void release();

    // The levels that granted, by name: "logind", "x11-screensaver", "gnome-session",
    // "power-management", "screensaver", "kde-policy-agent", "portal".
    QStringList levels() const;

private:
    friend class InhibitionAttempt;

    PowerInhibition();
    bool held() const { return !levels().isEmpty(); }

    int m_lockFd = -1; // our own copy of logind's lock; the lock lives while it is open
    std::unique_ptr<X11SaverSuspension> m_x11;
    std::optional<quint32> m_gnomeCookie;
    std::optional<quint32> m_powerCookie;
    std::optional<quint32> m_screenSaverCookie;
    std::optional<quint32> m_kdeCookie;
    QStringList m_portalRequests;
    quint64 m_bus = 0; // the session bus connection the desktop levels were granted on
};
