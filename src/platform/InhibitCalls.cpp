// SPDX-License-Identifier: GPL-3.0-or-later
#include "InhibitCalls.h"
#include "SessionBus.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QVariantMap>

namespace InhibitCalls {

// The extern declarations in the header give these two external linkage; a namespace-scope const
// would otherwise be private to this file.
const QString portalRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString portalResponse = QStringLiteral("Response");

namespace {

// GNOME's session manager and the portal share these flags.
constexpr uint inhibitSuspend = 4;
constexpr uint inhibitIdle = 8;

// Also the name of the interface, so message() is given it for both. The same holds for the screen
// saver's and KDE's names below.
const QString gnomeService = QStringLiteral("org.gnome.SessionManager");
const QString gnomePath = QStringLiteral("/org/gnome/SessionManager");
const QString powerService = QStringLiteral("org.freedesktop.PowerManagement");
const QString powerPath = QStringLiteral("/org/freedesktop/PowerManagement/Inhibit");
const QString powerInterface = QStringLiteral("org.freedesktop.PowerManagement.Inhibit");
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

const QString kdeService = QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent");
const QString kdePath = QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent");
// PowerDevil's policies: the session's idle actions, and the screen's dimming and blanking.
constexpr uint kdeInterruptSession = 1;
constexpr uint kdeChangeScreenSettings = 4;

// Suspend is always included: 4 without the display, 4 | 8 = 12 with it.
uint desktopFlags(bool display) {
    return display ? inhibitSuspend | inhibitIdle : inhibitSuspend;
}

// The C++ type of each argument decides its type on the wire, so a number meant for a D-Bus "u"
// must already be unsigned here.
QDBusMessage message(const QString& service, const QString& path, const QString& interface,
                     const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    return call;
}

// Returns at once in both cases. Without a bus the caller gets a call that has already failed, and
// can treat it like any other error reply.
QDBusPendingCall ask(const QDBusConnection& bus, const QDBusMessage& call) {
    // Qt's call on a bus it never reached would never finish.
    if (!bus.isConnected())
        return QDBusPendingCall::fromError(
            QDBusError(QDBusError::Disconnected, QStringLiteral("not connected")));
    // The explicit limit replaces Qt's much longer default; when it runs out, the call finishes
    // with an error.
    return bus.asyncCall(call, timeoutMs);
}

// For services only worth asking when they already run: starting one just for this would
// leave, say, a screen saver running that the user never chose.
QDBusMessage ifRunning(QDBusMessage call) {
    // The flag belongs to this one message, so it must be set before the message is sent.
    call.setAutoStartService(false);
    return call;
}

// Nobody waits for the reply: a cookie the service has forgotten is harmless, and each
// service drops what we hold anyway when our connection goes.
void tell(const QDBusMessage& call) {
    // send() only queues the message and does not wait for an answer. Its result is ignored.
    SessionBus::connection().send(call);
}

} // namespace

// The one inhibition here that goes to the system bus. There is no matching release call: the lock
// lasts until every copy of the descriptor in the reply is closed.
QDBusPendingCall logindInhibit(bool display, const QString& who, const QString& why) {
    const QString what = display ? QStringLiteral("sleep:idle") : QStringLiteral("sleep");
    return ask(QDBusConnection::systemBus(),
               message(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"),
                       {what, who, why, QStringLiteral("block")}));
}

QDBusPendingCall gnomeInhibit(bool display, const QString& who, const QString& why) {
    // The arguments are the application, its X window, the reason and the flags. 0u says there is
    // no window, and must stay unsigned to match the method's signature.
    return ask(SessionBus::connection(),
               message(gnomeService, gnomePath, gnomeService, QStringLiteral("Inhibit"),
                       {who, 0u, why, desktopFlags(display)}));
}

void gnomeUninhibit(quint32 cookie) {
    // D-Bus method names are case-sensitive: it is "Uninhibit" here but "UnInhibit" for the power
    // and screen saver services.
    tell(message(gnomeService, gnomePath, gnomeService, QStringLiteral("Uninhibit"), {cookie}));
}

// This interface has no flags, so a wish to keep the display on cannot be passed along. Unlike the
// two services below, it may be started by the bus for this call.
QDBusPendingCall powerInhibit(const QString& who, const QString& why) {
    return ask(SessionBus::connection(),
               message(powerService, powerPath, powerInterface, QStringLiteral("Inhibit"), {who, why}));
}

void powerUninhibit(quint32 cookie) {
    tell(message(powerService, powerPath, powerInterface, QStringLiteral("UnInhibit"), {cookie}));
}

QDBusPendingCall screenSaverInhibit(const QString& who, const QString& why) {
    return ask(SessionBus::connection(),
               ifRunning(message(screenSaverService, screenSaverPath, screenSaverService,
                                 QStringLiteral("Inhibit"), {who, why})));
}

void screenSaverUninhibit(quint32 cookie) {
    tell(message(screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("UnInhibit"),
                 {cookie}));
}

// Both policies go into one inhibition, 4 | 1 = 5, so a single cookie releases them together.
QDBusPendingCall kdeInhibit(const QString& who, const QString& why) {
    return ask(SessionBus::connection(),
               ifRunning(message(kdeService, kdePath, kdeService, QStringLiteral("AddInhibition"),
                                 {kdeChangeScreenSettings | kdeInterruptSession, who, why})));
}

void kdeUninhibit(quint32 cookie) {
    tell(message(kdeService, kdePath, kdeService, QStringLiteral("ReleaseInhibition"), {cookie}));
}

QDBusPendingCall portalInhibit(PortalFlag flag, const QString& why, const QString& token) {
    // The token becomes the last part of the request's path. Given the same token, portalHandle()
    // names that path before the reply is in, so a caller can listen for the Response in time.
    const QVariantMap options{{QStringLiteral("handle_token"), token}, {QStringLiteral("reason"), why}};
    // The flag is cast because the enum class would not be marshalled as the plain "u" the method
    // takes.
    return ask(SessionBus::connection(),
               message(portalService, portalPath, QStringLiteral("org.freedesktop.portal.Inhibit"),
                       QStringLiteral("Inhibit"), {QString(), uint(flag), options}));
}

// Close is called on the request's own object, so the handle serves as the path and no cookie is
// needed.
void portalClose(const QString& handle) {
    tell(message(portalService, handle, portalRequestInterface, QStringLiteral("Close"), {}));
}

// The bus itself answers this, so asking does not start the portal; when nobody owns the name the
// reply is an error.
QDBusPendingCall portalOwner() {
    return ask(SessionBus::connection(),
               message(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"),
                       {portalService}));
}

QString portalHandle(const QString& token) {
    QString sender = SessionBus::connection().baseService();
    if (sender.isEmpty())
        return {};
    // For the unique name ":1.42" and the token "t1", the colon goes and the dot changes, which
    // gives "1_42" and a path ending in "/request/1_42/t1".
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    // Both values go into one arg() call, so a "%" sequence inside the token is not taken for a
    // placeholder.
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace InhibitCalls
