// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerInhibition.h"

#include "InhibitCalls.h"
#include "PendingInhibition.h"
#include "SessionBus.h"
#include "X11SaverSuspension.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cerrno>
#include <unistd.h>
#include <utility>

PendingInhibition* PowerInhibition::request(const Request& request, QObject* parent) {
    return new PendingInhibition(request, parent);
}

std::unique_ptr<PowerInhibition> PowerInhibition::acquire(const Request& request, int* errorCode) {
    PendingInhibition pending(request, nullptr);
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(&pending, &PendingInhibition::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The replies go with their watchers, and logind's holds a copy of the lock: the
        // self-test has no event loop to delete them later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Without an event loop no answer can arrive: give up rather than hang.
    const int code = pending.isFinished() ? pending.errorCode() : -EIO;
    std::unique_ptr<PowerInhibition> inhibition = pending.take();
    if (!inhibition && errorCode)
        *errorCode = code;
    return inhibition;
}

PowerInhibition::PowerInhibition() = default;

PowerInhibition::~PowerInhibition() {
    release();
}

void PowerInhibition::release() {
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    m_x11.reset();
    // A desktop service forgets what a connection held when it goes; a cookie sent back over a
    // later one could be another program's.
    const bool sameBus = m_bus == SessionBus::generation();
    if (const auto cookie = std::exchange(m_gnomeCookie, std::nullopt); cookie && sameBus)
        InhibitCalls::gnomeUninhibit(*cookie);
    if (const auto cookie = std::exchange(m_powerCookie, std::nullopt); cookie && sameBus)
        InhibitCalls::powerUninhibit(*cookie);
    if (const auto cookie = std::exchange(m_screenSaverCookie, std::nullopt); cookie && sameBus)
        InhibitCalls::screenSaverUninhibit(*cookie);
    if (const auto cookie = std::exchange(m_kdeCookie, std::nullopt); cookie && sameBus)
        InhibitCalls::kdeUninhibit(*cookie);
    for (const QString& request : std::exchange(m_portalRequests, {})) {
        if (sameBus)
            InhibitCalls::portalClose(request);
    }
}

QStringList PowerInhibition::levels() const {
    QStringList held;
    if (m_lockFd >= 0)
        held << QStringLiteral("logind");
    if (m_x11 && m_x11->granted())
        held << QStringLiteral("x11-screensaver");
    if (m_gnomeCookie)
        held << QStringLiteral("gnome-session");
    if (m_powerCookie)
        held << QStringLiteral("power-management");
    if (m_screenSaverCookie)
        held << QStringLiteral("screensaver");
    if (m_kdeCookie)
        held << QStringLiteral("kde-policy-agent");
    if (!m_portalRequests.isEmpty())
        held << QStringLiteral("portal");
    return held;
}
