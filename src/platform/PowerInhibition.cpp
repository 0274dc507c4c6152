#include "PowerInhibition.h"

#include "InhibitCalls.h"
#include "PendingInhibition.h"
#include "SessionBus.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cerrno>
#include <unistd.h>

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

PowerInhibition::~PowerInhibition() {
    release();
}

void PowerInhibition::release() {
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    // A desktop service forgets what a connection held when it goes; a cookie sent back over a
    // later one could be another program's.
    const bool sameBus = m_bus == SessionBus::generation();
    switch (sameBus ? m_desktop : Desktop::None) {
    case Desktop::None:
        break;
    case Desktop::GnomeSession:
        InhibitCalls::gnomeUninhibit(m_cookie);
        break;
    case Desktop::PowerManagement:
        InhibitCalls::powerUninhibit(m_cookie);
        break;
    case Desktop::Portal:
        InhibitCalls::portalClose(m_portalRequest);
        break;
    }
    // Kept apart: a screen saver cookie that arrives for an abandoned request comes alone.
    if (m_screenSaverCookie && sameBus)
        InhibitCalls::screenSaverUninhibit(*m_screenSaverCookie);
    m_desktop = Desktop::None;
    m_cookie = 0;
    m_screenSaverCookie.reset();
    m_portalRequest.clear();
}
