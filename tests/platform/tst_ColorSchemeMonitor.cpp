// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorSchemeMonitor.h"
#include "MockService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QtTest>

namespace {

// Checks ColorSchemeMonitor against a mocked settings portal on the session bus. A mock is brought
// up with a version and a scheme value, the monitor is started, its first answer is awaited, and
// its optional preference is compared as an int. Later changes are driven through the mock's own
// control calls: one alters the stored setting, then another emits the signal that announces it.
// Two more tests start the monitor with no portal, and one of them brings a portal up afterwards.
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

// -1 stands for "no preference" in the tables.
int asRow(std::optional<bool> prefersDark) {
    // True, false and empty become 1, 0 and -1, three values that a table column can hold and
    // QCOMPARE can print.
    return prefersDark ? int(*prefersDark) : -1;
}

// Each pass wraps the result of the one before: levels = 2 gives a variant in a variant, levels =
// 0 the bare value. QDBusVariant is what makes Qt send a D-Bus variant instead of the plain type.
QVariant variant(const QVariant& value, int levels = 1) {
    QVariant wrapped = value;
    for (int i = 0; i < levels; ++i)
        wrapped = QVariant::fromValue(QDBusVariant(wrapped));
    return wrapped;
}

// Blocks until the mock replies. An error reply or a timeout gives a message of another type and
// so false, which lets the tests wrap each call in QVERIFY.
bool callMock(const QString& interface, const QString& method, const QVariantList& arguments) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                       QStringLiteral("/org/freedesktop/portal/desktop"), interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
}

// Changes what the portal holds, as a desktop does before it announces the change.
bool setScheme(uint scheme) {
    return callMock(QStringLiteral("org.freedesktop.DBus.Mock.Settings"), QStringLiteral("SetSetting"),
                    {appearance, colorScheme, variant(scheme)});
}

// `levels` is how many variants wrap the value inside the signal's own variant argument.
bool sendSettingChanged(const QString& group, const QString& key, uint value, int levels = 0) {
    // The group and key are wrapped once, the value at least twice, the extra wrap being the
    // variant that the "v" in "ssv" calls for. So levels = 0 wraps the value twice and levels = 1
    // three times.
    return callMock(QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"),
                    {QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"),
                     QStringLiteral("ssv"),
                     QVariantList{variant(group), variant(key), variant(value, levels + 1)}});
}

// Starts the monitor and waits for its first read: true when a portal answered.
bool started(ColorSchemeMonitor& monitor) {
    // The spy has to exist before start(). Its wait() counts only signals that come after it is
    // called, so this relies on the answer arriving through the event loop and not within start().
    QSignalSpy answered(&monitor, &ColorSchemeMonitor::answered);
    monitor.start();
    // False comes back both when nothing arrives in ten seconds and when the signal carries false.
    if (!answered.wait(10000))
        return false;
    return answered.first().first().toBool();
}

} // namespace

class ColorSchemeMonitorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A scheme of 1 means dark and 2 light; 0, 7 and an absent key all mean no preference. The
    // method column names the call the mock must have received: ReadOne at version 2, Read at
    // version 1.
    void readsThePreference_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QVariant>("scheme");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("prefersDark");
        const QString readOne = QStringLiteral("ReadOne");
        const QString read = QStringLiteral("Read");
        QTest::newRow("dark") << 2 << QVariant(1) << readOne << 1;
        QTest::newRow("light") << 2 << QVariant(2) << readOne << 0;
        QTest::newRow("no preference") << 2 << QVariant(0) << readOne << -1;
        QTest::newRow("unknown value") << 2 << QVariant(7) << readOne << -1;
        QTest::newRow("not set at all") << 2 << QVariant() << readOne << -1;
        QTest::newRow("dark, portal without ReadOne") << 1 << QVariant(1) << read << 1;
        QTest::newRow("light, portal without ReadOne") << 1 << QVariant(2) << read << 0;
    }

    void readsThePreference() {
        QFETCH(int, version);
        QFETCH(QVariant, scheme);
        QFETCH(QString, method);
        QFETCH(int, prefersDark);
        QVariantMap parameters{{QStringLiteral("version"), version}};
        // The invalid variant of "not set at all" leaves the parameter out, where "no preference"
        // passes an explicit 0.
        if (scheme.isValid())
            parameters.insert(QStringLiteral("color_scheme"), scheme);
        MockService portal(QStringLiteral("portal_settings"), parameters);
        QVERIFY(portal.isReady());

        ColorSchemeMonitor monitor;
        QVERIFY2(started(monitor), "the portal's answer was not taken");
        QCOMPARE(asRow(monitor.prefersDark()), prefersDark);
        // Further calls by the monitor don't fail the row; the list of received methods is printed
        // if the expected one is missing.
        QVERIFY2(portal.methods().contains(method), qPrintable(portal.methods().join(QLatin1Char(' '))));
    }

    void followsSettingChanged() {
        MockService portal(QStringLiteral("portal_settings"), {{QStringLiteral("color_scheme"), 2}});
        QVERIFY(portal.isReady());
        ColorSchemeMonitor monitor;
        QVERIFY(started(monitor));
        QCOMPARE(asRow(monitor.prefersDark()), 0);
        QSignalSpy changed(&monitor, &ColorSchemeMonitor::changed);

        // The stored value and the signal agree, so the outcome is the same whether the monitor
        // takes the signal's value or reads the setting again.
        QVERIFY(setScheme(1));
        QVERIFY(sendSettingChanged(appearance, colorScheme, 1));
        QTRY_COMPARE(asRow(monitor.prefersDark()), 1);
        QCOMPARE(changed.count(), 1);

        // Signals arrive in order: once the last one is seen, none before it may have counted.
        QVERIFY(sendSettingChanged(appearance, colorScheme, 1));
        // This signal has another key and the next one another group. Both carry 2, so taking
        // either for the scheme would turn dark into light and push the count past 2.
        QVERIFY(sendSettingChanged(appearance, QStringLiteral("contrast"), 2));
        QVERIFY(sendSettingChanged(QStringLiteral("org.gnome.desktop.interface"), colorScheme, 2));
        QVERIFY(setScheme(0));
        QVERIFY(sendSettingChanged(appearance, colorScheme, 0));
        QTRY_COMPARE(asRow(monitor.prefersDark()), -1);
        QCOMPARE(changed.count(), 2);

        QVERIFY(setScheme(2));
        // With levels = 1 the signal's variant holds another variant, and the monitor still has to
        // get 2 out of it and report light.
        QVERIFY(sendSettingChanged(appearance, colorScheme, 2, 1));
        QTRY_COMPARE(asRow(monitor.prefersDark()), 0);
        QCOMPARE(changed.count(), 3);
    }

    void noPortal() {
        ColorSchemeMonitor monitor;
        QSignalSpy changed(&monitor, &ColorSchemeMonitor::changed);
        QVERIFY(!started(monitor));
        QVERIFY(!monitor.prefersDark());
        QCOMPARE(changed.count(), 0);
    }

    // The monitor is not started a second time: it has to notice the portal by itself. Going from
    // empty to dark counts as one change.
    void portalStartingLater() {
        ColorSchemeMonitor monitor;
        QVERIFY(!started(monitor));
        QSignalSpy changed(&monitor, &ColorSchemeMonitor::changed);
        MockService portal(QStringLiteral("portal_settings"), {{QStringLiteral("color_scheme"), 1}});
        QVERIFY(portal.isReady());
        QTRY_COMPARE(asRow(monitor.prefersDark()), 1);
        QCOMPARE(changed.count(), 1);
    }
};

SORVANEL_TEST_GUILESS_MAIN(ColorSchemeMonitorTest)
#include "tst_ColorSchemeMonitor.moc"
