// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusPendingCall>
#include <QString>

// The calls behind a power inhibition. Each is sent at once and never waited for: its reply,
// or its time-out, arrives later through the event loop. They are plain messages rather than
// generated proxies because building a proxy asks the bus who owns the service and waits
// for the answer. The interfaces are described in data/dbus.
namespace InhibitCalls {

// A missing service answers at once; a silent one costs this long, never a hang.
constexpr int timeoutMs = 1200;

// logind's block lock on the system bus ("sleep", or "sleep:idle" with the display);
// answers with the lock's descriptor.
QDBusPendingCall logindInhibit(bool display, const QString& who, const QString& why);

// The desktop services, on the session bus. The inhibits answer with a cookie
// (the portal with its request's handle); the returns are sent and forgotten.
QDBusPendingCall gnomeInhibit(bool display, const QString& who, const QString& why);
void gnomeUninhibit(quint32 cookie);
QDBusPendingCall powerInhibit(const QString& who, const QString& why);
void powerUninhibit(quint32 cookie);
// The screen saver's own service (xscreensaver, KDE's screen locker, hypridle and others).
QDBusPendingCall screenSaverInhibit(const QString& who, const QString& why);
void screenSaverUninhibit(quint32 cookie);
// Asked only when it runs already, as is KDE's policy agent (the screen and the session's
// idle actions), which PowerDevil serves.
QDBusPendingCall kdeInhibit(const QString& who, const QString& why);
void kdeUninhibit(quint32 cookie);
// The portal grants one kind per request: its GTK backend refuses the two together.
enum class PortalFlag : uint { Suspend = 4, Idle = 8 };
QDBusPendingCall portalInhibit(PortalFlag flag, const QString& why, const QString& token);
void portalClose(const QString& handle);
// The unique name of the portal's owner, from the bus.
QDBusPendingCall portalOwner();

// Where the portal puts the request that `token` names:
// /org/freedesktop/portal/desktop/request/SENDER/TOKEN, SENDER being our unique name
// without its ':' and with '_' for each '.'. Empty when the session bus is not there.
QString portalHandle(const QString& token);

// The portal request's answer, a signal Response(u response, a{sv} results).
extern const QString portalRequestInterface;
extern const QString portalResponse;

} // namespace InhibitCalls
