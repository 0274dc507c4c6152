#include "PowerInhibition.h"

#include "DBusErrorCode.h"
#include "GnomeSessionProxy.h"
#include "LogindManagerProxy.h"
#include "PortalInhibitProxy.h"
#include "PortalRequestProxy.h"
#include "PowerManagementProxy.h"
#include "ScreenSaverProxy.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A missing service answers at once; a silent one must cost a moment, never a hang.
constexpr int callTimeoutMs = 1200;

// GNOME's session manager and the portal share these flags.
constexpr uint inhibitSuspend = 4;
constexpr uint inhibitIdle = 8;

const QString gnomeService = QStringLiteral("org.gnome.SessionManager");
const QString gnomePath = QStringLiteral("/org/gnome/SessionManager");
const QString powerService = QStringLiteral("org.freedesktop.PowerManagement");
const QString powerPath = QStringLiteral("/org/freedesktop/PowerManagement/Inhibit");
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

uint desktopFlags(bool display) {
    return display ? inhibitSuspend | inhibitIdle : inhibitSuspend;
}

template<class Proxy>
std::unique_ptr<Proxy> proxy(const QString& service, const QString& path, const QDBusConnection& bus) {
    auto p = std::make_unique<Proxy>(service, path, bus);
    p->setTimeout(callTimeoutMs);
    return p;
}

// Waits for `reply`; 0 with `value` set, or the failure's code.
template<class T>
int await(QDBusPendingReply<T>& reply, T& value) {
    reply.waitForFinished();
    if (reply.isError())
        return DBusErrorCode::of(reply.error());
    value = reply.value();
    return 0;
}

// Keeps the code that says the most: a refusal or a silence beats "nothing there".
int worse(int code, int next) {
    return code == 0 || code == -ENOENT ? next : code;
}

// A descriptor of our own in `own`, or a negative code: the reply's copies die with the
// reply, and a child process must not inherit the lock.
int ownCopy(const QDBusUnixFileDescriptor& fd, int& own) {
    if (!fd.isValid())
        return -EIO;
    own = ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 3);
    return own < 0 ? -errno : 0;
}

} // namespace

std::unique_ptr<PowerInhibition> PowerInhibition::acquire(const Request& request, int* errorCode) {
    std::unique_ptr<PowerInhibition> inhibition(new PowerInhibition);
    int systemCode = 0;
    int desktopCode = 0;
    {
        // logind is asked first and answers while the desktop services are asked.
        auto logind = proxy<LogindManagerProxy>(QStringLiteral("org.freedesktop.login1"),
                                                QStringLiteral("/org/freedesktop/login1"),
                                                QDBusConnection::systemBus());
        const QString what = request.display ? QStringLiteral("sleep:idle") : QStringLiteral("sleep");
        QDBusPendingReply<QDBusUnixFileDescriptor> lock =
            logind->Inhibit(what, request.who, request.why, QStringLiteral("block"));
        desktopCode = inhibition->inhibitDesktop(request);
        QDBusUnixFileDescriptor fd;
        systemCode = await(lock, fd);
        if (systemCode == 0)
            systemCode = ownCopy(fd, inhibition->m_lockFd);
    } // the reply and its message hold copies of the descriptor until here

    if (inhibition->held())
        return inhibition;
    if (errorCode)
        *errorCode = worse(systemCode, desktopCode);
    return nullptr;
}

PowerInhibition::~PowerInhibition() {
    release();
}

void PowerInhibition::release() {
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    // The replies are not awaited: a cookie the service has forgotten is harmless, and
    // each service drops what we hold anyway when our connection goes.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    switch (m_desktop) {
    case Desktop::None:
        break;
    case Desktop::GnomeSession:
        proxy<GnomeSessionProxy>(gnomeService, gnomePath, bus)->Uninhibit(m_cookie);
        break;
    case Desktop::PowerManagement:
        proxy<PowerManagementProxy>(powerService, powerPath, bus)->UnInhibit(m_cookie);
        if (m_screenSaverCookie) {
            auto screenSaver = proxy<ScreenSaverProxy>(screenSaverService, screenSaverPath, bus);
            screenSaver->UnInhibit(*m_screenSaverCookie);
        }
        break;
    case Desktop::Portal:
        proxy<PortalRequestProxy>(portalService, m_portalRequest, bus)->Close();
        break;
    }
    m_desktop = Desktop::None;
    m_cookie = 0;
    m_screenSaverCookie.reset();
    m_portalRequest.clear();
}

int PowerInhibition::inhibitDesktop(const Request& request) {
    int code = inhibitGnomeSession(request);
    if (code != 0)
        code = worse(code, inhibitPowerManagement(request));
    if (code != 0)
        code = worse(code, inhibitPortal(request));
    return code;
}

int PowerInhibition::inhibitGnomeSession(const Request& request) {
    auto gnome = proxy<GnomeSessionProxy>(gnomeService, gnomePath, QDBusConnection::sessionBus());
    auto reply = gnome->Inhibit(request.who, 0, request.why, desktopFlags(request.display));
    uint cookie = 0;
    const int code = await(reply, cookie);
    if (code == 0) {
        m_desktop = Desktop::GnomeSession;
        m_cookie = cookie;
    }
    return code;
}

int PowerInhibition::inhibitPowerManagement(const Request& request) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    auto power = proxy<PowerManagementProxy>(powerService, powerPath, bus);
    auto reply = power->Inhibit(request.who, request.why);
    uint cookie = 0;
    const int code = await(reply, cookie);
    if (code != 0)
        return code;
    m_desktop = Desktop::PowerManagement;
    m_cookie = cookie;
    // The display is a bonus here: logind's idle lock or the power manager still holds.
    if (request.display) {
        auto screenSaver = proxy<ScreenSaverProxy>(screenSaverService, screenSaverPath, bus);
        auto screenReply = screenSaver->Inhibit(request.who, request.why);
        uint screenCookie = 0;
        if (await(screenReply, screenCookie) == 0)
            m_screenSaverCookie = screenCookie;
    }
    return 0;
}

int PowerInhibition::inhibitPortal(const Request& request) {
    auto portal = proxy<PortalInhibitProxy>(portalService, portalPath, QDBusConnection::sessionBus());
    const QVariantMap options{{QStringLiteral("reason"), request.why}};
    auto reply = portal->Inhibit(QString(), desktopFlags(request.display), options);
    QDBusObjectPath handle;
    const int code = await(reply, handle);
    if (code != 0)
        return code;
    if (handle.path().isEmpty() || handle.path() == QLatin1String("/"))
        return -EIO;
    m_desktop = Desktop::Portal;
    m_portalRequest = handle.path();
    return 0;
}
