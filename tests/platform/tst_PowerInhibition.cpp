// SPDX-License-Identifier: GPL-3.0-or-later
#include "Inhibitors.h"
#include "MockService.h"
#include "PendingInhibition.h"
#include "PowerInhibition.h"
#include "SessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <vector>

// Runs twice: with the mock logind on the system bus, and without it (--no-logind),
// where only the desktop services can accept and refusals can be seen.
namespace {

// Both texts go into the request and into the expected logind entries, but the expected desktop
// calls further down spell them out again. A change here has to be made there as well.
const QString who = QStringLiteral("Sorvanel");
const QString why = QStringLiteral("keep awake test");
const QString accessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
const QString portalMock = QStringLiteral("portal_inhibit");

PowerInhibition::Request request(bool display) {
    return {display, who, why};
}

// Builds the text one held lock has in Inhibitors::list(), so tests can compare complete lists and
// notice a surplus lock as well as a missing one.
QString lock(const QString& what) {
    return Inhibitors::entry(what, who, why, QStringLiteral("block"));
}

using Mocks = std::vector<std::unique_ptr<MockService>>;

// The portal's request objects live under the caller's unique name, which its mock
// cannot see for itself.
QString portalSender() {
    // This is a name of the form ":1.42". The mock gets it unchanged, while portalRequest()
    // reshapes it into a path element; both must come from the connection the code under test
    // uses.
    return SessionBus::connection().baseService();
}

// "name" serves scripts/mocks/name.py, "name=Error.Name" one that refuses with that
// error, "silent:bus.name" a name owner that never answers. The portal's mock also
// gets `portal` as parameters.
Mocks startMocks(const QStringList& services, const QVariantMap& portal = {}) {
    // The result keeps the order of `services`, which callLogs() relies on to pair each mock with
    // its name. The mocks last as long as the returned vector, so a test has to keep it until its
    // last log is read.
    Mocks mocks;
    for (const QString& service : services) {
        if (service.startsWith(QLatin1String("silent:"))) {
            // Seven is the length of "silent:", so what remains is the bus name to own.
            mocks.push_back(MockService::silent(service.mid(7)));
            continue;
        }
        // Takes everything after the first equals sign: "gnome_session=Some.Error" gives
        // "Some.Error", and a plain "gnome_session" gives an empty string, which means the mock is
        // not told to refuse.
        const QString refuse = service.section(QLatin1Char('='), 1);
        QVariantMap parameters;
        if (!refuse.isEmpty())
            parameters.insert(QStringLiteral("refuse"), refuse);
        const QString name = service.section(QLatin1Char('='), 0, 0);
        if (name == portalMock) {
            // Merges the test's own settings first and sets the sender last, so a setting of the
            // same name cannot replace the real sender.
            parameters.insert(portal);
            parameters.insert(QStringLiteral("sender"), portalSender());
        }
        mocks.push_back(std::make_unique<MockService>(name, parameters));
    }
    return mocks;
}

QString render(const QVariant& value) {
    // A dictionary argument arrives still packed as a QDBusArgument and has to be unpacked before
    // it can be printed. QVariantMap sorts by key, so handle_token comes out before reason
    // whatever order the caller sent them in.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QVariantMap map = qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
        QStringList entries;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries.append(it.key() + QStringLiteral(": ") + render(it.value()));
        return QLatin1Char('{') + entries.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    // Strings get quotes so that a number and a string with the same digits look different in the
    // log: 4 against '4'.
    if (value.userType() == QMetaType::QString)
        return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    return value.toString();
}

// Where the portal put the request an Inhibit call asked for: named by its handle_token.
QString portalRequest(const MockService::Call& inhibit) {
    // The options are the third argument of the portal's Inhibit, after the window and the flags.
    const QVariantMap options = qdbus_cast<QVariantMap>(inhibit.args.value(2).value<QDBusArgument>());
    // Follows the portal's rule for request paths: drop the leading colon and turn dots into
    // underscores. Sender ":1.42" with token "inhibit3" gives a path ending in
    // "/request/1_42/inhibit3".
    QString sender = portalSender().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
        .arg(sender, options.value(QStringLiteral("handle_token")).toString());
}

// The mock's calls as "Method(arg, ...)" separated by spaces; a silent owner logs nothing.
// The portal's handle tokens count up through the run: they read 'inhibit#'.
QString callLog(const MockService& mock, const QString& service) {
    if (service.startsWith(QLatin1String("silent:")))
        return {};
    QList<MockService::Call> calls = mock.calls();
    // The portal's inhibition lives in the request objects it handed out.
    if (mock.busName() == QLatin1String("org.freedesktop.portal.Desktop")) {
        // The loop below appends to `calls`, so it walks a separate copy. The Close calls
        // therefore stand after all the Inhibit calls in the log, even if a request was closed
        // before the next Inhibit was made; the order between the two kinds says nothing about
        // time.
        const QList<MockService::Call> inhibits = calls;
        for (const MockService::Call& inhibit : inhibits) {
            for (MockService::Call call : mock.calls(portalRequest(inhibit))) {
                call.method.prepend(QLatin1String("request."));
                calls.append(call);
            }
        }
    }
    QStringList rendered;
    for (const MockService::Call& call : calls) {
        QStringList args;
        for (const QVariant& arg : call.args)
            args.append(render(arg));
        rendered.append(call.method + QLatin1Char('(') + args.join(QLatin1String(", ")) + QLatin1Char(')'));
    }
    // Without this the expected text would depend on how many portal requests earlier tests had
    // made. Only the number is replaced, so a token of another form still shows up as a
    // difference.
    static const QRegularExpression token(QStringLiteral("handle_token: 'inhibit[0-9]+'"));
    return rendered.join(QLatin1Char(' ')).replace(token, QStringLiteral("handle_token: 'inhibit#'"));
}

QStringList callLogs(const Mocks& mocks, const QStringList& services) {
    QStringList logs;
    // Pairs by index, so `services` must be the same list the mocks were started from. A service
    // that was not asked contributes an empty string, which keeps the positions aligned with the
    // expected lists.
    for (size_t i = 0; i < mocks.size(); ++i)
        logs.append(callLog(*mocks[i], services[int(i)]));
    return logs;
}

// Waits in the event loop for the request's one answer.
bool answered(PendingInhibition& pending) {
    // A request that has already finished will not signal again, so its state is checked before
    // waiting. The limit has to exceed the time the request itself allows a silent service, or
    // tests that expect a timeout would fail here first.
    QSignalSpy finished(&pending, &PendingInhibition::finished);
    return pending.isFinished() || finished.wait(15000);
}

// GNOME's session manager grants these first.
const QString gnome4 = QStringLiteral("Inhibit('Sorvanel', 0, 'keep awake test', 4)");
// The leading space lets these be appended directly to the matching Inhibit text. The numbers
// differ between services (1001, 2001, 3001, 4001), so a cookie given back to the wrong service
// shows in the log.
const QString gnomeBack = QStringLiteral(" Uninhibit(1001)");
const QString power = QStringLiteral("Inhibit('Sorvanel', 'keep awake test')");
const QString powerBack = QStringLiteral(" UnInhibit(2001)");
// Flag 4 stands for the system kind and 8 for the idle one, as the system and display rows use
// them. The first argument is the parent window, empty here.
const QString portal4 =
    QStringLiteral("Inhibit('', 4, {handle_token: 'inhibit#', reason: 'keep awake test'})");
const QString portal8 =
    QStringLiteral("Inhibit('', 8, {handle_token: 'inhibit#', reason: 'keep awake test'})");
// With the display, the two kinds are asked apart: the GTK backend grants only the idle one.
const QString portal48 = portal4 + QLatin1Char(' ') + portal8;
// One Close belongs to one request object, so a hold made of two portal requests needs this text
// twice. The "request." prefix is added by callLog() and is not part of the method's name.
const QString portalBack = QStringLiteral(" request.Close()");

} // namespace

// Two ways in are tested: acquire(), which returns with the result, and request(), which answers
// through the event loop. Tests compare two outside views, the locks logind lists and the calls
// the desktop mocks logged, and skip rows that do not fit the bus they run on.
class TestPowerInhibition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Waits because a lock ends only once logind has noticed its descriptor closing, which can be
    // after the previous test has returned. A leftover would spoil the tests that compare the full
    // list.
    void init() {
        if (Inhibitors::logindPresent())
            QTRY_VERIFY2(Inhibitors::list().isEmpty(), "a lock is left over from an earlier test");
    }

    // With the display, one lock covers both kinds, "sleep:idle", instead of two separate locks.
    void systemLock_data() {
        QTest::addColumn<bool>("display");
        QTest::addColumn<QString>("what");
        QTest::newRow("system") << false << QStringLiteral("sleep");
        QTest::newRow("display") << true << QStringLiteral("sleep:idle");
    }

    void systemLock() {
        QFETCH(bool, display);
        QFETCH(QString, what);
        if (!Inhibitors::logindPresent())
            QSKIP("needs logind on the system bus");

        auto inhibition = PowerInhibition::acquire(request(display));
        QVERIFY(inhibition);
        QCOMPARE(Inhibitors::list(), QStringList{lock(what)});
        inhibition->release();
        // logind keeps a lock for as long as any copy of its descriptor is open, so a duplicate
        // left open anywhere in this process would keep the list from emptying. The holder object
        // still exists here: release() alone has to be enough.
        QTRY_VERIFY2(Inhibitors::list().isEmpty(), "a copy of the lock's descriptor outlived release()");
        inhibition.reset(); // releasing twice is harmless
        QTRY_VERIFY(Inhibitors::list().isEmpty());
    }

    void lockNeverOutlivesItsHolder() {
        if (!Inhibitors::logindPresent())
            QSKIP("needs logind on the system bus");

        auto first = PowerInhibition::acquire(request(true));
        QVERIFY(first);
        first->release();
        auto second = PowerInhibition::acquire(request(false));
        QVERIFY(second);
        // `first` has been released but not destroyed, and its "sleep:idle" lock must not appear
        // beside the new one. The list is compared without waiting.
        QCOMPARE(Inhibitors::list(), QStringList{lock(QStringLiteral("sleep"))});

        auto third = PowerInhibition::acquire(request(true));
        QVERIFY(third);
        QCOMPARE(Inhibitors::list().size(), 2); // two holders, two locks
        // Drops the older of two live holders. That the "sleep:idle" lock stays shows that a
        // holder closes its own lock and leaves the other alone.
        second.reset();
        QTRY_COMPARE(Inhibitors::list(), QStringList{lock(QStringLiteral("sleep:idle"))});
        third.reset();
        QTRY_VERIFY(Inhibitors::list().isEmpty());
    }

    // Which desktop service is asked, with what, and what it gets back on release.
    // `held` and `released` give each mock's call log after acquire and after release.
    void desktopLevel_data() {
        // The lists run parallel to `mocks`, one entry per mock, and an empty entry means that
        // service must not be asked or cannot log. The order of `mocks` is only the order of
        // starting them; it does not decide who is asked first.
        QTest::addColumn<QStringList>("mocks");
        QTest::addColumn<bool>("display");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("released");

        // GNOME takes both kinds in one call, 4 | 8 = 12, where the portal gets two separate
        // calls.
        const QString gnome12 = QStringLiteral("Inhibit('Sorvanel', 0, 'keep awake test', 12)");
        // The screen saver service takes the same two arguments as power management, so the
        // request text is shared and only the cookie on release tells them apart.
        const QString screen = power;
        const QString screenBack = QStringLiteral(" UnInhibit(3001)");
        const QString gnomeMock = QStringLiteral("gnome_session");
        const QString powerMock = QStringLiteral("power_management");
        const QString screenMock = QStringLiteral("screensaver");
        const QString kdeMock = QStringLiteral("kde_policy_agent");
        // ChangeScreenSettings | InterruptSession
        const QString kde = QStringLiteral("AddInhibition(5, 'Sorvanel', 'keep awake test')");
        const QString kdeBack = QStringLiteral(" ReleaseInhibition(4001)");

        QTest::newRow("GNOME, system")
            << QStringList{gnomeMock} << false << QStringList{gnome4} << QStringList{gnome4 + gnomeBack};
        QTest::newRow("GNOME, display")
            << QStringList{gnomeMock} << true << QStringList{gnome12} << QStringList{gnome12 + gnomeBack};
        // The screen saver mock is running here but its log must stay empty: a system request does
        // not involve it.
        QTest::newRow("power management, system")
            << QStringList{powerMock, screenMock} << false << QStringList{power, QString()}
            << QStringList{power + powerBack, QString()};
        QTest::newRow("power management and screen saver, display")
            << QStringList{powerMock, screenMock} << true << QStringList{power, screen}
            << QStringList{power + powerBack, screen + screenBack};
        QTest::newRow("portal, system")
            << QStringList{portalMock} << false << QStringList{portal4} << QStringList{portal4 + portalBack};
        QTest::newRow("portal, display") << QStringList{portalMock} << true << QStringList{portal48}
                                         << QStringList{portal48 + portalBack + portalBack};
        // The screen saver service and KDE's policy agent are asked whatever the others say.
        QTest::newRow("GNOME first, screen saver too")
            << QStringList{portalMock, powerMock, screenMock, gnomeMock} << true
            << QStringList{{}, {}, screen, gnome12}
            << QStringList{{}, {}, screen + screenBack, gnome12 + gnomeBack};
        QTest::newRow("KDE's policy agent, display")
            << QStringList{kdeMock, powerMock} << true << QStringList{kde, power}
            << QStringList{kde + kdeBack, power + powerBack};
        // The policy agent is asked for display requests only, so its log stays empty here
        // although it is running.
        QTest::newRow("KDE's policy agent, system")
            << QStringList{kdeMock, powerMock} << false << QStringList{{}, power}
            << QStringList{{}, power + powerBack};
        QTest::newRow("power management before portal")
            << QStringList{portalMock, powerMock} << false << QStringList{{}, power}
            << QStringList{{}, power + powerBack};
        // A refused call still appears in the log, but there is no Uninhibit after it: nothing was
        // granted, so there is no cookie to give back.
        QTest::newRow("refused by GNOME: power management")
            << QStringList{gnomeMock + QLatin1Char('=') + accessDenied, powerMock} << false
            << QStringList{gnome4, power} << QStringList{gnome4, power + powerBack};
        // The screen saver's grant does not end the search. It covers the display only, so after
        // power management refuses, the portal is still asked, and both grants are given back on
        // release.
        QTest::newRow("refused by power management: portal")
            << QStringList{powerMock + QLatin1Char('=') + accessDenied, screenMock, portalMock} << true
            << QStringList{power, screen, portal48}
            << QStringList{power, screen + screenBack, portal48 + portalBack + portalBack};
        QTest::newRow("GNOME silent: power management")
            << QStringList{QStringLiteral("silent:org.gnome.SessionManager"), powerMock} << false
            << QStringList{{}, power} << QStringList{{}, power + powerBack};
    }

    void desktopLevel() {
        QFETCH(QStringList, mocks);
        QFETCH(bool, display);
        QFETCH(QStringList, held);
        QFETCH(QStringList, released);

        // Declared before the inhibition and so destroyed after it, which keeps the mocks
        // answering until the last release call has been made.
        const Mocks services = startMocks(mocks);
        // A mock that failed to start would look like a missing service, and the request would
        // quietly move on to the next one. Checking first keeps that apart from a real fallback.
        for (const auto& service : services)
            QVERIFY2(service->isReady(), qPrintable(service->busName() + QStringLiteral(" did not start")));
        auto logs = [&] { return callLogs(services, mocks); };

        auto inhibition = PowerInhibition::acquire(request(display));
        QVERIFY(inhibition);
        // No waiting here or after release(): by the time either call has returned, the log must
        // already show what was asked and what was given back.
        QCOMPARE(logs(), held);
        inhibition->release();
        QCOMPARE(logs(), released);
        inhibition.reset();
        // Destroying a hold that was already released must not send a second release; the log has
        // to be the same as before.
        QCOMPARE(logs(), released);
        if (Inhibitors::logindPresent())
            QTRY_VERIFY(Inhibitors::list().isEmpty());
    }

    // With nobody to accept, the code says the most telling failure.
    void refused_data() {
        QTest::addColumn<QStringList>("mocks");
        QTest::addColumn<int>("code");
        const QString gnome = QStringLiteral("gnome_session=");
        const QString silentGnome = QStringLiteral("silent:org.gnome.SessionManager");

        // Taken together the rows give an order: a timeout outweighs a denial, and a denial
        // outweighs a service that is not there. With one service denying and the others missing,
        // the result is -EACCES and not -ENOENT.
        QTest::newRow("nothing to ask") << QStringList{} << -ENOENT;
        QTest::newRow("denied, others missing") << QStringList{gnome + accessDenied} << -EACCES;
        // The portal has its own error name for a denial, and it must lead to the same code as the
        // general D-Bus one. An error that names no denial ends as -EIO in the row after this.
        QTest::newRow("not allowed by the portal")
            << QStringList{QStringLiteral("portal_inhibit=org.freedesktop.portal.Error.NotAllowed")}
            << -EACCES;
        QTest::newRow("failed") << QStringList{gnome +
                                               QStringLiteral("org.gnome.SessionManager.GeneralError")}
                                << -EIO;
        QTest::newRow("silent") << QStringList{silentGnome} << -ETIMEDOUT;
        QTest::newRow("silent, then denied")
            << QStringList{silentGnome, QStringLiteral("power_management=") + accessDenied} << -ETIMEDOUT;
    }

    void refused() {
        QFETCH(QStringList, mocks);
        QFETCH(int, code);
        // With logind granting, acquire() would succeed whatever the desktop services say, and no
        // code would be reported.
        if (Inhibitors::logindPresent())
            QSKIP("needs a system bus without logind");

        const Mocks services = startMocks(mocks);
        for (const auto& service : services)
            QVERIFY2(service->isReady(), qPrintable(service->busName() + QStringLiteral(" did not start")));
        // Starts at 0, a value no row expects, so a failure that leaves the code unset is noticed.
        int error = 0;
        const auto inhibition = PowerInhibition::acquire(request(true), &error);
        QVERIFY(!inhibition);
        QCOMPARE(error, code);
    }

    // The request answers once, through the event loop, with what every level made of it.
    // logind "serves" is the test environment's mock; "absent" and "refuses" need a run
    // without it (a refusing logind is started here).
    void answersOnce_data() {
        QTest::addColumn<QString>("logind");
        QTest::addColumn<QStringList>("mocks");
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("locks");
        const QString serves = QStringLiteral("serves");
        const QString absent = QStringLiteral("absent");
        const QString refuses = QStringLiteral("refuses");
        const QStringList gnome{QStringLiteral("gnome_session")};
        const QStringList sleep{lock(QStringLiteral("sleep"))};

        QTest::newRow("logind") << serves << QStringList{} << false << 0 << QStringList{} << sleep;
        QTest::newRow("logind, display") << serves << QStringList{} << true << 0 << QStringList{}
                                         << QStringList{lock(QStringLiteral("sleep:idle"))};
        // A lock from logind does not stop the desktop service from being asked: both hold at the
        // same time, and both must show.
        QTest::newRow("logind and GNOME") << serves << gnome << false << 0 << QStringList{gnome4} << sleep;
        QTest::newRow("no logind: GNOME")
            << absent << gnome << false << 0 << QStringList{gnome4} << QStringList{};
        // One level is enough for success, so the refusal by logind leaves the code at 0 once
        // GNOME has granted.
        QTest::newRow("refused by logind: GNOME")
            << refuses << gnome << false << 0 << QStringList{gnome4} << QStringList{};
        QTest::newRow("no logind, nothing else")
            << absent << QStringList{} << false << -ENOENT << QStringList{} << QStringList{};
        // The desktop side alone would end in -ENOENT. The denial from logind is the more telling
        // failure and decides the code.
        QTest::newRow("refused by logind, nothing else")
            << refuses << QStringList{} << false << -EACCES << QStringList{} << QStringList{};
    }

    void answersOnce() {
        QFETCH(QString, logind);
        QFETCH(QStringList, mocks);
        QFETCH(bool, display);
        QFETCH(int, code);
        QFETCH(QStringList, held);
        QFETCH(QStringList, locks);
        // Only "serves" needs the environment's logind; "absent" and "refuses" both need it gone,
        // since a second owner of its bus name could not be started beside it.
        if ((logind == QLatin1String("serves")) != Inhibitors::logindPresent())
            QSKIP(Inhibitors::logindPresent() ? "needs a system bus without logind"
                                              : "needs logind on the system bus");

        std::unique_ptr<MockService> refusing;
        if (logind == QLatin1String("refuses") && !QDBusConnection::systemBus().isConnected())
            QSKIP("needs a system bus, for a logind that refuses");
        if (logind == QLatin1String("refuses")) {
            const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
            refusing = MockService::bare(MockService::Bus::System, QStringLiteral("org.freedesktop.login1"),
                                         QStringLiteral("/org/freedesktop/login1"), manager);
            QVERIFY2(refusing->isReady(), "the refusing logind did not start");
            // The signature is that of logind's Inhibit: four strings in (what, who, why, mode)
            // and a file descriptor out. The body is Python run by the mock, and raises the error
            // that is filled in for %1.
            QVERIFY(refusing->addMethod(
                manager, QStringLiteral("Inhibit"), QStringLiteral("ssss"), QStringLiteral("h"),
                QStringLiteral("raise dbus.exceptions.DBusException('no', name='%1')").arg(accessDenied)));
        }
        const Mocks services = startMocks(mocks);
        for (const auto& service : services)
            QVERIFY2(service->isReady(), qPrintable(service->busName() + QStringLiteral(" did not start")));

        std::unique_ptr<PendingInhibition> pending(PowerInhibition::request(request(display)));
        // The spy is attached before any events are processed, so it sees every signal sent from
        // then on. A request that finished inside request() itself would be caught by the check
        // below.
        QSignalSpy finished(pending.get(), &PendingInhibition::finished);
        QVERIFY2(!pending->isFinished(), "answered before the event loop ran");
        QVERIFY(answered(*pending));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(pending->errorCode(), code);
        // take() hands the hold over to the caller, so a second call must return null. For a
        // failed request both calls return null, and the code tells why.
        std::unique_ptr<PowerInhibition> inhibition = pending->take();
        QCOMPARE(bool(inhibition), code == 0);
        QVERIFY2(!pending->take(), "handed out twice");
        QCOMPARE(callLogs(services, mocks), held);
        if (logind == QLatin1String("serves"))
            QCOMPARE(Inhibitors::list(), locks);

        inhibition.reset();
        if (logind == QLatin1String("serves"))
            QTRY_VERIFY2(Inhibitors::list().isEmpty(), "the lock outlived its holder");
    }

    // While a desktop service takes its time, the thread that asked goes on: a heartbeat
    // on its event loop keeps ticking. A thread blocked until the answer would see at most
    // the one tick that fell due meanwhile.
    void requestLeavesTheThreadRunning_data() {
        // Each row makes the request wait for something that does not answer, which leaves time
        // for many heartbeats. `response` is a setting for the portal's mock only: 0 grants, -1
        // leaves the request without a Response.
        QTest::addColumn<QStringList>("mocks");
        QTest::addColumn<int>("response");
        QTest::addColumn<QStringList>("held");

        QTest::newRow("GNOME silent: power management")
            << QStringList{QStringLiteral("silent:org.gnome.SessionManager"),
                           QStringLiteral("power_management")}
            << 0 << QStringList{{}, power};
        QTest::newRow("power management silent: portal")
            << QStringList{QStringLiteral("silent:org.freedesktop.PowerManagement"), portalMock} << 0
            << QStringList{{}, portal4};
        // Closed as it times out, in case it grants later.
        QTest::newRow("portal without an answer")
            << QStringList{portalMock} << -1 << QStringList{portal4 + portalBack};
    }

    void requestLeavesTheThreadRunning() {
        QFETCH(QStringList, mocks);
        QFETCH(int, response);
        QFETCH(QStringList, held);

        const Mocks services = startMocks(mocks, {{QStringLiteral("response"), response}});
        for (const auto& service : services)
            QVERIFY2(service->isReady(), qPrintable(service->busName() + QStringLiteral(" did not start")));

        std::unique_ptr<PendingInhibition> pending(PowerInhibition::request(request(false)));
        int ticks = 0;
        QTimer heartbeat;
        heartbeat.setInterval(10);
        // Counts only ticks that fall while the request is open. Without that condition, a tick
        // after the answer could make up for a thread that had been blocked.
        connect(&heartbeat, &QTimer::timeout, this, [&] { ticks += pending->isFinished() ? 0 : 1; });
        heartbeat.start();
        QVERIFY(answered(*pending));
        QVERIFY2(ticks >= 2,
                 qPrintable(QStringLiteral("%1 heartbeats while the request was pending").arg(ticks)));
        // Only the calls are compared, not the result: with logind on the bus the request succeeds
        // even in the row where the portal gives no answer.
        QCOMPARE(callLogs(services, mocks), held);
    }

    // Cancelled before the answers are in, the request lets go of what was granted and
    // of what the replies still on their way grant; nothing is delivered afterwards.
    // `stage`: cancelled at once, before any reply; once logind's lock is listed (GNOME
    // silent meanwhile); or once the portal was asked (its Response never comes).
    void cancel_data() {
        QTest::addColumn<QStringList>("mocks");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("destroy");
        QTest::addColumn<QStringList>("released");
        const QString atOnce = QStringLiteral("at once");
        const QStringList gnome{QStringLiteral("gnome_session")};

        // The Inhibit call is already on its way when the request is destroyed. GNOME still grants
        // it, so something must outlive the request object to receive that late reply and send the
        // cookie back.
        QTest::newRow("destroyed before any reply")
            << gnome << atOnce << true << QStringList{gnome4 + gnomeBack};
        QTest::newRow("cancelled before any reply")
            << gnome << atOnce << false << QStringList{gnome4 + gnomeBack};
        // The expected list has one empty entry because the silent owner logs nothing. What this
        // row really tests is that logind's lock disappears.
        QTest::newRow("destroyed holding logind's lock")
            << QStringList{QStringLiteral("silent:org.gnome.SessionManager")}
            << QStringLiteral("logind granted") << true << QStringList{QString()};
        QTest::newRow("cancelled waiting for the portal")
            << QStringList{portalMock} << QStringLiteral("portal asked") << false
            << QStringList{portal4 + portalBack};
    }

    void cancel() {
        QFETCH(QStringList, mocks);
        QFETCH(QString, stage);
        QFETCH(bool, destroy);
        QFETCH(QStringList, released);
        const bool logind = Inhibitors::logindPresent();
        if (stage == QLatin1String("logind granted") && !logind)
            QSKIP("needs logind on the system bus");

        const Mocks services = startMocks(mocks, {{QStringLiteral("response"), -1}});
        for (const auto& service : services)
            QVERIFY2(service->isReady(), qPrintable(service->busName() + QStringLiteral(" did not start")));
        // Taken before the request so that a later, higher count proves logind received this one.
        // An empty lock list alone could also mean that the call had not arrived yet.
        const int asked = logind ? Inhibitors::asked() : 0;

        std::unique_ptr<PendingInhibition> pending(PowerInhibition::request(request(false)));
        QSignalSpy finished(pending.get(), &PendingInhibition::finished);
        if (stage == QLatin1String("logind granted"))
            QTRY_COMPARE(Inhibitors::list(), QStringList{lock(QStringLiteral("sleep"))});
        if (stage == QLatin1String("portal asked"))
            QTRY_VERIFY(!services.back()->calls().isEmpty());
        // The cancellation only means something while the request is still open, so a row that
        // finished early fails here instead of passing by accident.
        QVERIFY(!pending->isFinished());
        if (destroy)
            pending.reset();
        else
            pending->cancel();

        // Retries while running the event loop, because grants that were still on their way have
        // to arrive before they can be given back.
        QTRY_COMPARE(callLogs(services, mocks), released);
        if (logind) {
            QTRY_VERIFY2(Inhibitors::asked() > asked, "logind was never asked");
            QTRY_VERIFY2(Inhibitors::list().isEmpty(), "a lock outlived the cancelled request");
        }
        // Read after the clean-up has been seen, so replies that came in after the cancellation
        // had their chance to trigger a signal wrongly. The spy keeps its count even when the
        // request has been destroyed.
        QCOMPARE(finished.count(), 0);
        if (pending)
            QVERIFY(!pending->take());
    }

    // The portal grants in its request's Response, 0; anything else, or nothing in time,
    // is a refusal like any other service's. With logind there, logind holds anyway and
    // only the portal's side shows.
    void portalResponse_data() {
        // `answered` is the log once the request has finished, `released` the log after the hold
        // is dropped. For a grant the Close appears only in the second; for a failure it is in
        // both, once, so dropping the empty result must not close again.
        QTest::addColumn<QVariantMap>("portal");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("answered");
        QTest::addColumn<QString>("released");
        const QString response = QStringLiteral("response");
        const QString first = QStringLiteral("response_first");

        QTest::newRow("granted") << QVariantMap{} << 0 << portal4 << portal4 + portalBack;
        // The Response signal can overtake the reply to Inhibit. It must not be lost, so the code
        // has to be listening on the request's path before that reply arrives.
        QTest::newRow("granted before the reply")
            << QVariantMap{{first, true}} << 0 << portal4 << portal4 + portalBack;
        QTest::newRow("refused by the user")
            << QVariantMap{{response, 1}} << -EACCES << portal4 + portalBack << portal4 + portalBack;
        QTest::newRow("refused before the reply") << QVariantMap{{response, 1}, {first, true}} << -EACCES
                                                  << portal4 + portalBack << portal4 + portalBack;
        QTest::newRow("failed") << QVariantMap{{response, 2}} << -EIO << portal4 + portalBack
                                << portal4 + portalBack;
        QTest::newRow("no answer") << QVariantMap{{response, -1}} << -ETIMEDOUT << portal4 + portalBack
                                   << portal4 + portalBack;
    }

    void portalResponse() {
        QFETCH(QVariantMap, portal);
        QFETCH(int, code);
        QFETCH(QString, answered);
        QFETCH(QString, released);

        const Mocks services = startMocks({portalMock}, portal);
        QVERIFY2(services.front()->isReady(), "the portal did not start");
        std::unique_ptr<PendingInhibition> pending(PowerInhibition::request(request(false)));
        // The leading colons reach the helper function, which the fetched variable of the same
        // name hides here.
        QVERIFY(::answered(*pending));
        std::unique_ptr<PowerInhibition> inhibition = pending->take();
        // With logind holding, the request succeeds whatever the portal answers, so the row's code
        // can be checked only on a bus without it. The portal's log is compared in both runs.
        if (Inhibitors::logindPresent()) {
            QVERIFY(inhibition);
        } else {
            QCOMPARE(bool(inhibition), code == 0);
            QCOMPARE(pending->errorCode(), code);
        }
        QCOMPARE(callLog(*services.front(), portalMock), answered);
        inhibition.reset();
        QCOMPARE(callLog(*services.front(), portalMock), released);
    }

    // The portal answers each kind by its own Response: portal-gtk outside GNOME grants
    // the idle kind alone. What a hold lists as held is what granted, logind included.
    void portalKindsApart_data() {
        QTest::addColumn<bool>("display");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("answered");
        QTest::addColumn<QString>("released");
        const QString closed = portalBack;
        // Two requests were made and the one for kind 4 was refused, so its Close is in the log as
        // soon as the answer is in. The granted one for kind 8 is closed on release, which adds
        // the second.
        QTest::newRow("display: idle held")
            << true << true << portal48 + closed << portal48 + closed + closed;
        QTest::newRow("system: refused") << false << false << portal4 + closed << portal4 + closed;
    }

    void portalKindsApart() {
        QFETCH(bool, display);
        QFETCH(bool, held);
        QFETCH(QString, answered);
        QFETCH(QString, released);
        const bool logind = Inhibitors::logindPresent();

        // The mock grants only the kind with flag 8. A system request asks for kind 4 alone and so
        // gets nothing from it.
        const Mocks services = startMocks({portalMock}, {{QStringLiteral("grants"), 8}});
        QVERIFY2(services.front()->isReady(), "the portal did not start");
        std::unique_ptr<PendingInhibition> pending(PowerInhibition::request(request(display)));
        QVERIFY(::answered(*pending));
        std::unique_ptr<PowerInhibition> inhibition = pending->take();
        QCOMPARE(callLog(*services.front(), portalMock), answered);
        // The expected names are built in the order levels() must return them, logind before the
        // portal. A partial grant counts: the portal is listed although only one of its two
        // requests was accepted.
        QStringList levels;
        if (logind)
            levels << QStringLiteral("logind");
        if (held)
            levels << QStringLiteral("portal");
        QCOMPARE(bool(inhibition), !levels.isEmpty());
        if (inhibition)
            QCOMPARE(inhibition->levels(), levels);
        else
            QCOMPARE(pending->errorCode(), -EIO);
        inhibition.reset();
        QCOMPARE(callLog(*services.front(), portalMock), released);
    }

    // Only the portal answers its request: a "granted" from anyone else on the request's
    // path, here this test's own connection, is not taken for the portal's, in whichever
    // order it comes with the portal's reply.
    void portalResponseFromAnotherSender() {
        // The mock is set not to send a Response, so the only grant this request can ever see is
        // the one sent below.
        const Mocks services = startMocks({portalMock}, {{QStringLiteral("response"), -1}});
        QVERIFY2(services.front()->isReady(), "the portal did not start");
        std::unique_ptr<PendingInhibition> pending(PowerInhibition::request(request(false)));
        // The request's path contains the token chosen by the code under test, and that is known
        // only once the call has reached the mock.
        QTRY_VERIFY(!services.front()->calls().isEmpty());
        QDBusMessage forged = QDBusMessage::createSignal(
            portalRequest(services.front()->calls().constFirst()),
            QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // The 0 must be unsigned, so that the signal has the same signature as a real Response,
        // "ua{sv}". With a plain int it could be dropped for its type, and the test would say
        // nothing about the sender.
        forged.setArguments({0u, QVariantMap()});
        QVERIFY(QDBusConnection::sessionBus().send(forged));

        QVERIFY(::answered(*pending));
        std::unique_ptr<PowerInhibition> inhibition = pending->take();
        // Ignoring the signal leaves the request to run into its timeout, hence -ETIMEDOUT. With
        // logind the hold exists anyway, and only the Close in the portal's log shows that the
        // grant was not accepted.
        if (!Inhibitors::logindPresent()) {
            QVERIFY2(!inhibition, "granted by a stranger");
            QCOMPARE(pending->errorCode(), -ETIMEDOUT);
        }
        QCOMPARE(callLog(*services.front(), portalMock), portal4 + portalBack);
    }
};

SORVANEL_TEST_GUILESS_MAIN(TestPowerInhibition)
#include "tst_PowerInhibition.moc"
