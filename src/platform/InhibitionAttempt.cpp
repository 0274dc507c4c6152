// SPDX-License-Identifier: GPL-3.0-or-later
#include "InhibitionAttempt.h"

#include "DBusErrorCode.h"
#include "InhibitCalls.h"
#include "PendingInhibition.h"
#include "PortalInhibitRequest.h"
#include "SessionBus.h"
#include "X11SaverSuspension.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <cerrno>
#include <fcntl.h>
#include <utility>

namespace {

// Keeps the code that says the most: a refusal or a silence beats "nothing there", and
// 0 (nothing said) never stands for a refusal.
int worse(int code, int next) {
    // Among telling codes the first one stays: -ENOENT then -EACCES gives -EACCES, and a later
    // -ETIMEDOUT does not replace it.
    if (next == 0)
        return code;
    return code == 0 || code == -ENOENT ? next : code;
}

// A descriptor of our own in `own`, or a negative code: the reply's copies die with the
// reply, and a child process must not inherit the lock.
int ownCopy(const QDBusUnixFileDescriptor& fd, int& own) {
    if (!fd.isValid())
        return -EIO;
    // Starting at 3 keeps the copy off the standard streams' numbers even when one of those is
    // closed.
    own = ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 3);
    return own < 0 ? -errno : 0;
}

} // namespace

InhibitionAttempt::InhibitionAttempt(const PowerInhibition::Request& request, PendingInhibition* owner)
    : m_request(request)
    , m_owner(owner)
    , m_held(new PowerInhibition) {
    m_held->m_bus = SessionBus::generation();
    // Every answer comes through the event loop, so nothing below answers before the
    // request is in its owner's hands.
    askLogind();
    // The desktop services are tried one after another, the next only when the last refused, while
    // logind and the display's services are asked alongside them.
    askDesktop(Desktop::GnomeSession);
    if (m_request.display) {
        // One for each of the three requests below, every one of which must end in a single
        // displayAnswered(). A request added or removed here has to change this number, or the
        // answer comes too early or not at all.
        m_displayOut = 3;
        askX11();
        askScreenSaver();
        askKde();
    }
}

// Sends the finished call to `onReply` as a typed reply. QDBusPendingReply turns a reply of the
// wrong signature into an error, so the handlers need only isError() before they read the value.
template<class T, class OnReply>
void InhibitionAttempt::watch(const QDBusPendingCall& call, OnReply onReply) {
    ++m_inFlight;
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, onReply](QDBusPendingCallWatcher* watcher) {
                // The count drops first, but the check for retiring comes last, because onReply
                // may ask the next service: a refusal by GNOME takes the count from 1 to 0, the
                // next request puts it back to 1, and the attempt must live on.
                --m_inFlight;
                onReply(QDBusPendingReply<T>(*watcher));
                watcher->deleteLater();
                retireWhenIdle();
            });
}

void InhibitionAttempt::askLogind() {
    watch<QDBusUnixFileDescriptor>(
        InhibitCalls::logindInhibit(m_request.display, m_request.who, m_request.why),
        [this](const QDBusPendingReply<QDBusUnixFileDescriptor>& reply) {
            // Abandoned, the lock closes with the reply.
            if (abandoned())
                return;
            // The lock counts as granted only when the reply is good and the descriptor could be
            // copied too.
            int code = reply.isError() ? DBusErrorCode::of(reply.error()) : 0;
            if (code == 0)
                code = ownCopy(reply.value(), m_held->m_lockFd);
            m_systemCode = code;
            answerWhenDone();
        });
}

void InhibitionAttempt::askX11() {
    // Held by the inhibition from the start: abandoned, it goes with it, and the server
    // drops the suspension with the connection.
    m_held->m_x11 = std::make_unique<X11SaverSuspension>();
    m_x11Wait.setSingleShot(true);
    m_x11Wait.setInterval(InhibitCalls::timeoutMs);
    // Whichever comes first ends the wait: an answer stops the timer, and a time-out destroys the
    // suspension so that it can no longer answer. This request is not a D-Bus call and so is not
    // in m_inFlight.
    auto answered = [this](int code) {
        m_x11Wait.stop();
        if (code != 0)
            m_held->m_x11.reset();
        displayAnswered(code);
    };
    connect(&m_x11Wait, &QTimer::timeout, this, [answered] { answered(-ETIMEDOUT); });
    connect(m_held->m_x11.get(), &X11SaverSuspension::answered, this, answered);
    m_x11Wait.start();
}

void InhibitionAttempt::askScreenSaver() {
    watch<uint>(InhibitCalls::screenSaverInhibit(m_request.who, m_request.why),
                [this](const QDBusPendingReply<uint>& reply) {
                    // Errors are sorted out first, since a failed reply holds no cookie to return.
                    if (reply.isError())
                        return displayAnswered(DBusErrorCode::of(reply.error()));
                    // The service granted this after the attempt was given up. m_held is gone, so
                    // the cookie is handed straight back; otherwise the inhibition would stay on
                    // with nobody to release it.
                    if (abandoned())
                        return InhibitCalls::screenSaverUninhibit(reply.value());
                    m_held->m_screenSaverCookie = reply.value();
                    displayAnswered(0);
                });
}

void InhibitionAttempt::askKde() {
    watch<uint>(InhibitCalls::kdeInhibit(m_request.who, m_request.why),
                [this](const QDBusPendingReply<uint>& reply) {
                    if (reply.isError())
                        return displayAnswered(DBusErrorCode::of(reply.error()));
                    if (abandoned())
                        return InhibitCalls::kdeUninhibit(reply.value());
                    // Stored only after the check above, as abandon() resets m_held.
                    m_held->m_kdeCookie = reply.value();
                    displayAnswered(0);
                });
}

// Asks one service of the chain GNOME, PowerManagement, portal. Its reply ends in
// desktopAnswered(), which either settles the matter or calls back here with the next one.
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
                        m_held->m_gnomeCookie = reply.value();
                        desktopAnswered(Desktop::GnomeSession, 0);
                    });
        break;
    case Desktop::PowerManagement:
        watch<uint>(InhibitCalls::powerInhibit(who, why), [this](const QDBusPendingReply<uint>& reply) {
            if (reply.isError())
                return desktopAnswered(Desktop::PowerManagement, DBusErrorCode::of(reply.error()));
            if (abandoned())
                return InhibitCalls::powerUninhibit(reply.value());
            m_held->m_powerCookie = reply.value();
            desktopAnswered(Desktop::PowerManagement, 0);
        });
        break;
    case Desktop::Portal:
        askPortal();
        break;
    }
}

void InhibitionAttempt::askPortal() {
    QList<InhibitCalls::PortalFlag> flags{InhibitCalls::PortalFlag::Suspend};
    if (m_request.display)
        flags.append(InhibitCalls::PortalFlag::Idle);
    // Set to the full number before the first request is made, so that one answer cannot pass for
    // the last: 2 with the display, 1 without.
    m_portalOut = int(flags.size());
    for (const InhibitCalls::PortalFlag flag : flags) {
        auto* portal = new PortalInhibitRequest(flag, m_request.why, this);
        m_portals.append(portal);
        connect(portal, &PortalInhibitRequest::answered, this, [this, portal](int code) {
            if (code == 0)
                m_held->m_portalRequests.append(portal->handle());
            portalAnswered(code);
        });
        // An answer is not the end of a request: it stays in m_portals, and so keeps this attempt
        // alive, until it reports done.
        connect(portal, &PortalInhibitRequest::done, this, [this, portal] {
            m_portals.removeOne(portal);
            portal->deleteLater();
            retireWhenIdle();
        });
    }
}

// Each kind counts by its own Response; either one holds something.
void InhibitionAttempt::portalAnswered(int code) {
    // With the display, -EACCES for one kind and 0 for the other count down 2, 1, 0 and report 0:
    // a partial grant is a success, and the refusal is not passed on.
    m_portalGranted = m_portalGranted || code == 0;
    if (code != 0)
        m_portalRefusal = worse(m_portalRefusal, code);
    if (--m_portalOut == 0)
        desktopAnswered(Desktop::Portal, m_portalGranted ? 0 : m_portalRefusal);
}

// The first grant ends the chain and makes earlier refusals irrelevant. If all three refuse, the
// most telling code stands: -ENOENT, -ETIMEDOUT, -ENOENT gives -ETIMEDOUT.
void InhibitionAttempt::desktopAnswered(Desktop service, int code) {
    // Also stops the chain, so no further service is asked for an attempt that was given up.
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

void InhibitionAttempt::displayAnswered(int code) {
    if (abandoned())
        return;
    if (code != 0)
        m_displayRefusal = worse(m_displayRefusal, code);
    // Grants and refusals both count as answers.
    --m_displayOut;
    answerWhenDone();
}

void InhibitionAttempt::answerWhenDone() {
    // The two codes are tested for having a value, not for being 0: a stored 0 means granted, no
    // value means still waiting.
    if (abandoned() || !m_systemCode || !m_desktopCode || m_displayOut > 0)
        return;
    // The owner and the inhibition are taken out of the members first, and deliver() comes last,
    // so nothing here touches this object after the owner's code has run.
    PendingInhibition* owner = std::exchange(m_owner, nullptr);
    std::unique_ptr<PowerInhibition> held = std::move(m_held);
    int code = 0;
    // Anything held at all is a success with code 0, whatever the others refused. Only with
    // nothing held are the codes merged: -ENOENT from logind and the desktop with -ETIMEDOUT from
    // the display gives -ETIMEDOUT.
    if (!held->held()) {
        held.reset();
        code = worse(worse(*m_systemCode, *m_desktopCode), m_displayRefusal);
    }
    retireWhenIdle();
    owner->deliver(std::move(held), code);
}

// Calls already sent are not cancelled. The attempt outlives its owner's interest until their
// replies are in, so that a cookie granted late can still be returned.
void InhibitionAttempt::abandon() {
    if (abandoned())
        return;
    m_owner = nullptr;
    m_x11Wait.stop();
    m_held.reset(); // closes the lock, ends the X suspension and returns the cookies granted so far
    for (PortalInhibitRequest* portal : std::as_const(m_portals))
        portal->cancel();
    retireWhenIdle();
}

// The attempt deletes itself once no D-Bus reply and no portal request is outstanding. Every step
// that may have been the last calls this; the deletion waits for the event loop, so callers up the
// stack can finish, and asking twice does no harm.
void InhibitionAttempt::retireWhenIdle() {
    if (abandoned() && m_inFlight == 0 && m_portals.isEmpty())
        deleteLater();
}
