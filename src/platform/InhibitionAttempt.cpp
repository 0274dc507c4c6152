#include "InhibitionAttempt.h"
#include "SessionBus.h"

#include "DBusErrorCode.h"
#include "InhibitCalls.h"
#include "PendingInhibition.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace {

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

InhibitionAttempt::InhibitionAttempt(const PowerInhibition::Request& request, PendingInhibition* owner)
    : m_request(request)
    , m_owner(owner)
    , m_held(new PowerInhibition) {
    m_held->m_bus = SessionBus::generation();
    m_portalWait.setSingleShot(true);
    m_portalWait.setInterval(InhibitCalls::timeoutMs);
    connect(&m_portalWait, &QTimer::timeout, this, [this] { settlePortal(-ETIMEDOUT); });

    // Every reply comes through the event loop, so nothing below answers before the
    // request is in its owner's hands.
    watch<QDBusUnixFileDescriptor>(
        InhibitCalls::logindInhibit(m_request.display, m_request.who, m_request.why),
        [this](const QDBusPendingReply<QDBusUnixFileDescriptor>& reply) {
            // Abandoned, the lock closes with the reply.
            if (abandoned())
                return;
            int code = reply.isError() ? DBusErrorCode::of(reply.error()) : 0;
            if (code == 0)
                code = ownCopy(reply.value(), m_held->m_lockFd);
            m_systemCode = code;
            answerWhenDone();
        });
    askDesktop(Desktop::GnomeSession);
}

template<class T, class OnReply>
void InhibitionAttempt::watch(const QDBusPendingCall& call, OnReply onReply) {
    ++m_inFlight;
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, onReply](QDBusPendingCallWatcher* watcher) {
                --m_inFlight;
                onReply(QDBusPendingReply<T>(*watcher));
                watcher->deleteLater();
                retireWhenIdle();
            });
}

void InhibitionAttempt::askDesktop(Desktop service) {
    const auto& [display, who, why] = m_request;
    switch (service) {
    case Desktop::GnomeSession:
        watch<uint>(InhibitCalls::gnomeInhibit(display, who, why),
                    [this](const QDBusPendingReply<uint>& reply) {
                        if (reply.isError())
                            return desktopAnswered(Desktop::GnomeSession, DBusErrorCode::of(reply.error()));
                        if (abandoned())
                            return InhibitCalls::gnomeUninhibit(reply.value());
                        m_held->m_desktop = PowerInhibition::Desktop::GnomeSession;
                        m_held->m_cookie = reply.value();
                        desktopAnswered(Desktop::GnomeSession, 0);
                    });
        break;
    case Desktop::PowerManagement:
        watch<uint>(InhibitCalls::powerInhibit(who, why), [this](const QDBusPendingReply<uint>& reply) {
            if (reply.isError())
                return desktopAnswered(Desktop::PowerManagement, DBusErrorCode::of(reply.error()));
            if (abandoned())
                return InhibitCalls::powerUninhibit(reply.value());
            m_held->m_desktop = PowerInhibition::Desktop::PowerManagement;
            m_held->m_cookie = reply.value();
            if (m_request.display)
                askScreenSaver();
            else
                desktopAnswered(Desktop::PowerManagement, 0);
        });
        break;
    case Desktop::Portal:
        askPortal();
        break;
    }
}

void InhibitionAttempt::askScreenSaver() {
    // The display is a bonus here: logind's idle lock or the power manager still holds.
    watch<uint>(InhibitCalls::screenSaverInhibit(m_request.who, m_request.why),
                [this](const QDBusPendingReply<uint>& reply) {
                    if (reply.isError())
                        return desktopAnswered(Desktop::PowerManagement, 0);
                    if (abandoned())
                        return InhibitCalls::screenSaverUninhibit(reply.value());
                    m_held->m_screenSaverCookie = reply.value();
                    desktopAnswered(Desktop::PowerManagement, 0);
                });
}

void InhibitionAttempt::askPortal() {
    // Listen before asking: the Response may overtake the reply that names the request.
    const QString token = nextPortalToken();
    listenToPortal(InhibitCalls::portalHandle(token), true);
    watch<QDBusObjectPath>(InhibitCalls::portalInhibit(m_request.display, m_request.why, token),
                           [this, token](const QDBusPendingReply<QDBusObjectPath>& reply) {
                               if (reply.isError()) {
                                   // A portal that took too long may still make the request: end it too.
                                   if (reply.error().type() == QDBusError::NoReply)
                                       m_portalHandle = InhibitCalls::portalHandle(token);
                                   return settlePortal(DBusErrorCode::of(reply.error()));
                               }
                               m_portalHandle = reply.value().path();
                               if (abandoned())
                                   return settlePortal(-ECANCELED);
                               if (m_portalHandle.isEmpty() || m_portalHandle == QLatin1String("/"))
                                   return settlePortal(-EIO);
                               // Older portals choose their own path.
                               if (!m_portalListened.contains(m_portalHandle))
                                   listenToPortal(m_portalHandle, true);
                               m_portalWait.start();
                               askPortalOwner();
                           });
}

void InhibitionAttempt::askPortalOwner() {
    // Qt 6.4 gave a reply's sender, Qt 6.8 leaves it empty: the bus says who the portal
    // is. Asked only now, as a portal started by our call had no owner before it.
    watch<QString>(InhibitCalls::portalOwner(), [this](const QDBusPendingReply<QString>& reply) {
        if (!m_portalWait.isActive())
            return; // settled meanwhile
        if (reply.isError())
            return settlePortal(-EIO); // gone: whatever it granted went with it
        m_portalOwner = reply.value();
        settleHeardPortal();
    });
}

// Once the request and its owner are known: what else was heard is not the portal's answer.
void InhibitionAttempt::settleHeardPortal() {
    const auto answer = std::find_if(m_heard.cbegin(), m_heard.cend(), [this](const Response& heard) {
        return heard.sender == m_portalOwner && heard.path == m_portalHandle;
    });
    if (answer == m_heard.cend())
        return m_heard.clear();
    settlePortal(portalCode(answer->code));
}

void InhibitionAttempt::listenToPortal(const QString& handle, bool listen) {
    if (handle.isEmpty())
        return;
    // Any sender: naming the portal's service would make Qt ask the bus for its owner and
    // wait. The sender is checked against the owner the bus names afterwards instead.
    QDBusConnection bus = SessionBus::connection();
    const char* slot = SLOT(portalAnswered(uint, QVariantMap, QDBusMessage));
    if (listen && bus.connect(QString(), handle, InhibitCalls::portalRequestInterface,
                              InhibitCalls::portalResponse, this, slot))
        m_portalListened.append(handle);
    if (!listen)
        bus.disconnect(QString(), handle, InhibitCalls::portalRequestInterface, InhibitCalls::portalResponse,
                       this, slot);
}

void InhibitionAttempt::portalAnswered(uint response, const QVariantMap&, const QDBusMessage& signal) {
    if (abandoned() || !m_portalListened.contains(signal.path()))
        return;
    m_heard.append(Response{response, signal.service(), signal.path()});
    if (!m_portalHandle.isEmpty() && !m_portalOwner.isEmpty())
        settleHeardPortal();
}

void InhibitionAttempt::settlePortal(int code) {
    m_portalWait.stop();
    for (const QString& handle : std::as_const(m_portalListened))
        listenToPortal(handle, false);
    m_portalListened.clear();
    m_heard.clear();
    if (code == 0 && !abandoned()) {
        m_held->m_desktop = PowerInhibition::Desktop::Portal;
        m_held->m_portalRequest = m_portalHandle;
    } else if (!m_portalHandle.isEmpty()) {
        // Harmless after a refusal; ends a grant that comes late or is no longer wanted.
        InhibitCalls::portalClose(m_portalHandle);
    }
    if (!abandoned())
        desktopAnswered(Desktop::Portal, code);
}

void InhibitionAttempt::desktopAnswered(Desktop service, int code) {
    if (abandoned())
        return;
    if (code == 0) {
        m_desktopCode = 0;
        return answerWhenDone();
    }
    m_desktopRefusal = worse(m_desktopRefusal, code);
    switch (service) {
    case Desktop::GnomeSession:
        return askDesktop(Desktop::PowerManagement);
    case Desktop::PowerManagement:
        return askDesktop(Desktop::Portal);
    case Desktop::Portal:
        m_desktopCode = m_desktopRefusal;
        return answerWhenDone();
    }
}

void InhibitionAttempt::answerWhenDone() {
    if (abandoned() || !m_systemCode || !m_desktopCode)
        return;
    PendingInhibition* owner = std::exchange(m_owner, nullptr);
    std::unique_ptr<PowerInhibition> held = std::move(m_held);
    int code = 0;
    if (!held->held()) {
        held.reset();
        code = worse(*m_systemCode, *m_desktopCode);
    }
    retireWhenIdle();
    owner->deliver(std::move(held), code);
}

void InhibitionAttempt::abandon() {
    if (abandoned())
        return;
    m_owner = nullptr;
    m_held.reset(); // closes the lock and returns the cookies granted so far
    if (m_portalWait.isActive())
        settlePortal(-ECANCELED);
    retireWhenIdle();
}

void InhibitionAttempt::retireWhenIdle() {
    if (abandoned() && m_inFlight == 0 && !m_portalWait.isActive())
        deleteLater();
}
