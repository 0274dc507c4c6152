#include "Inhibitors.h"
#include "MockService.h"
#include "PowerInhibition.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QTest>

#include <cerrno>
#include <vector>

// Runs twice: with the mock logind on the system bus, and without it (--no-logind),
// where only the desktop services can accept and refusals can be seen.
namespace {

const QString who = QStringLiteral("Sorvanel");
const QString why = QStringLiteral("keep awake test");
const QString accessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
// The request object the portal mock hands out first.
const QString portalRequest = QStringLiteral("/org/freedesktop/portal/desktop/request/mock/t1");

PowerInhibition::Request request(bool display) {
    return {display, who, why};
}

QString lock(const QString& what) {
    return Inhibitors::entry(what, who, why, QStringLiteral("block"));
}

using Mocks = std::vector<std::unique_ptr<MockService>>;

// "name" serves scripts/mocks/name.py, "name=Error.Name" one that refuses with that
// error, "silent:bus.name" a name owner that never answers.
Mocks startMocks(const QStringList& services) {
    Mocks mocks;
    for (const QString& service : services) {
        if (service.startsWith(QLatin1String("silent:"))) {
            mocks.push_back(MockService::silent(service.mid(7)));
            continue;
        }
        const QString refuse = service.section(QLatin1Char('='), 1);
        QVariantMap parameters;
        if (!refuse.isEmpty())
            parameters.insert(QStringLiteral("refuse"), refuse);
        mocks.push_back(std::make_unique<MockService>(service.section(QLatin1Char('='), 0, 0), parameters));
    }
    return mocks;
}

QString render(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QVariantMap map = qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
        QStringList entries;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries.append(it.key() + QStringLiteral(": ") + render(it.value()));
        return QLatin1Char('{') + entries.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    if (value.userType() == QMetaType::QString)
        return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    return value.toString();
}

// The mock's calls as "Method(arg, ...)" separated by spaces; a silent owner logs nothing.
QString callLog(const MockService& mock, const QString& service) {
    if (service.startsWith(QLatin1String("silent:")))
        return {};
    QList<MockService::Call> calls = mock.calls();
    // The portal's inhibition lives in the request object it handed out.
    if (mock.busName() == QLatin1String("org.freedesktop.portal.Desktop")) {
        for (MockService::Call call : mock.calls(portalRequest)) {
            call.method.prepend(QLatin1String("request."));
            calls.append(call);
        }
    }
    QStringList rendered;
    for (const MockService::Call& call : calls) {
        QStringList args;
        for (const QVariant& arg : call.args)
            args.append(render(arg));
        rendered.append(call.method + QLatin1Char('(') + args.join(QLatin1String(", ")) + QLatin1Char(')'));
    }
    return rendered.join(QLatin1Char(' '));
}

} // namespace

class TestPowerInhibition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (Inhibitors::logindPresent())
            QTRY_VERIFY2(Inhibitors::list().isEmpty(), "a lock is left over from an earlier test");
    }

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
        QCOMPARE(Inhibitors::list(), QStringList{lock(QStringLiteral("sleep"))});

        auto third = PowerInhibition::acquire(request(true));
        QVERIFY(third);
        QCOMPARE(Inhibitors::list().size(), 2); // two holders, two locks
        second.reset();
        QTRY_COMPARE(Inhibitors::list(), QStringList{lock(QStringLiteral("sleep:idle"))});
        third.reset();
        QTRY_VERIFY(Inhibitors::list().isEmpty());
    }

    // Which desktop service is asked, with what, and what it gets back on release.
    // `held` and `released` give each mock's call log after acquire and after release.
    void desktopLevel_data() {
        QTest::addColumn<QStringList>("mocks");
        QTest::addColumn<bool>("display");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("released");

        const QString gnome4 = QStringLiteral("Inhibit('Sorvanel', 0, 'keep awake test', 4)");
        const QString gnome12 = QStringLiteral("Inhibit('Sorvanel', 0, 'keep awake test', 12)");
        const QString gnomeBack = QStringLiteral(" Uninhibit(1001)");
        const QString power = QStringLiteral("Inhibit('Sorvanel', 'keep awake test')");
        const QString powerBack = QStringLiteral(" UnInhibit(2001)");
        const QString screen = power;
        const QString screenBack = QStringLiteral(" UnInhibit(3001)");
        const QString portal4 = QStringLiteral("Inhibit('', 4, {reason: 'keep awake test'})");
        const QString portal12 = QStringLiteral("Inhibit('', 12, {reason: 'keep awake test'})");
        const QString portalBack = QStringLiteral(" request.Close()");
        const QString gnomeMock = QStringLiteral("gnome_session");
        const QString powerMock = QStringLiteral("power_management");
        const QString screenMock = QStringLiteral("screensaver");
        const QString portalMock = QStringLiteral("portal_inhibit");

        QTest::newRow("GNOME, system")
            << QStringList{gnomeMock} << false << QStringList{gnome4} << QStringList{gnome4 + gnomeBack};
        QTest::newRow("GNOME, display")
            << QStringList{gnomeMock} << true << QStringList{gnome12} << QStringList{gnome12 + gnomeBack};
        QTest::newRow("power management, system")
            << QStringList{powerMock, screenMock} << false << QStringList{power, QString()}
            << QStringList{power + powerBack, QString()};
        QTest::newRow("power management and screen saver, display")
            << QStringList{powerMock, screenMock} << true << QStringList{power, screen}
            << QStringList{power + powerBack, screen + screenBack};
        QTest::newRow("portal, system")
            << QStringList{portalMock} << false << QStringList{portal4} << QStringList{portal4 + portalBack};
        QTest::newRow("portal, display")
            << QStringList{portalMock} << true << QStringList{portal12} << QStringList{portal12 + portalBack};

        QTest::newRow("GNOME first") << QStringList{portalMock, powerMock, screenMock, gnomeMock} << true
                                     << QStringList{{}, {}, {}, gnome12}
                                     << QStringList{{}, {}, {}, gnome12 + gnomeBack};
        QTest::newRow("power management before portal")
            << QStringList{portalMock, powerMock} << false << QStringList{{}, power}
            << QStringList{{}, power + powerBack};
        QTest::newRow("refused by GNOME: power management")
            << QStringList{gnomeMock + QLatin1Char('=') + accessDenied, powerMock} << false
            << QStringList{gnome4, power} << QStringList{gnome4, power + powerBack};
        QTest::newRow("refused by power management: portal")
            << QStringList{powerMock + QLatin1Char('=') + accessDenied, screenMock, portalMock} << true
            << QStringList{power, {}, portal12} << QStringList{power, {}, portal12 + portalBack};
        QTest::newRow("GNOME silent: power management")
            << QStringList{QStringLiteral("silent:org.gnome.SessionManager"), powerMock} << false
            << QStringList{{}, power} << QStringList{{}, power + powerBack};
    }

    void desktopLevel() {
        QFETCH(QStringList, mocks);
        QFETCH(bool, display);
        QFETCH(QStringList, held);
        QFETCH(QStringList, released);

        const Mocks services = startMocks(mocks);
        for (const auto& service : services)
            QVERIFY2(service->isReady(), qPrintable(service->busName() + QStringLiteral(" did not start")));
        auto logs = [&] {
            QStringList logs;
            for (size_t i = 0; i < services.size(); ++i)
                logs.append(callLog(*services[i], mocks[int(i)]));
            return logs;
        };

        auto inhibition = PowerInhibition::acquire(request(display));
        QVERIFY(inhibition);
        QCOMPARE(logs(), held);
        inhibition->release();
        QCOMPARE(logs(), released);
        inhibition.reset();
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

        QTest::newRow("nothing to ask") << QStringList{} << -ENOENT;
        QTest::newRow("denied, others missing") << QStringList{gnome + accessDenied} << -EACCES;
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
        if (Inhibitors::logindPresent())
            QSKIP("needs a system bus without logind");

        const Mocks services = startMocks(mocks);
        for (const auto& service : services)
            QVERIFY2(service->isReady(), qPrintable(service->busName() + QStringLiteral(" did not start")));
        int error = 0;
        const auto inhibition = PowerInhibition::acquire(request(true), &error);
        QVERIFY(!inhibition);
        QCOMPARE(error, code);
    }
};

SORVANEL_TEST_GUILESS_MAIN(TestPowerInhibition)
#include "tst_PowerInhibition.moc"
