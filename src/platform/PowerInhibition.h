#pragma once

#include <QString>

#include <memory>
#include <optional>

// One held inhibition of idle sleep, on every level that accepted it: logind's block lock
// on the system bus, and the first desktop-level inhibit service that answers. Releasing
// it (or destroying it) closes the lock's descriptor and returns every cookie.
//
// Codes for a refusal (negative errno values, for the log): the first that says more than
// "nothing there", taking logind first, then the desktop services in the order asked:
//   -ENOENT     no such service (not on the bus, no bus, unknown object or method)
//   -EACCES     the service refused (access denied, not authorised, not allowed)
//   -ETIMEDOUT  the service did not answer in time
//   -EIO        any other failure, or a reply that makes no sense
class PowerInhibition {
public:
    struct Request {
        bool display = false; // also keep the display from idling off
        QString who;          // the program's name
        QString why;          // shown by the system's list of inhibitors
    };

    // Null when no level accepted; `errorCode` then receives a negative code for the log.
    // Blocks for at most a few short D-Bus time-outs.
    static std::unique_ptr<PowerInhibition> acquire(const Request& request, int* errorCode = nullptr);

    ~PowerInhibition();
    PowerInhibition(const PowerInhibition&) = delete;
    PowerInhibition& operator=(const PowerInhibition&) = delete;

    // Lets go of everything held; the returns to the desktop services are not awaited.
    void release();

private:
    enum class Desktop { None, GnomeSession, PowerManagement, Portal };

    PowerInhibition() = default;
    bool held() const { return m_lockFd >= 0 || m_desktop != Desktop::None; }
    int inhibitDesktop(const Request& request);
    int inhibitGnomeSession(const Request& request);
    int inhibitPowerManagement(const Request& request);
    int inhibitPortal(const Request& request);

    int m_lockFd = -1; // our own copy of logind's lock; the lock lives while it is open
    Desktop m_desktop = Desktop::None;
    quint32 m_cookie = 0;
    std::optional<quint32> m_screenSaverCookie;
    QString m_portalRequest;
};
