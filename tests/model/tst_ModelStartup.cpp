// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelFixture.h"
#include "SleepMonitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

// The mock logind announces sleep (true) or wake (false).
bool prepareForSleep(bool sleeping) {
    // This asks the mock, through its own interface, to send the signal, because only the owner of
    // the login1 name can send it convincingly. The arguments are the interface, the signal name,
    // the signature "b" and the list of values.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
    call.setArguments({QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                       QStringLiteral("b"), QVariantList{QVariant::fromValue(QDBusVariant(sleeping))}});
    // The blocking call returns once the mock has answered. The signal may not have been handled
    // here yet, so callers wait for its effect with QTRY_.
    return QDBusConnection::systemBus().call(call).type() == QDBusMessage::ReplyMessage;
}

} // namespace

// Checks what start() sets going: a session on launch, the handling of sleep and wake, the
// schedule's timer and the colour scheme. The tests fill the store, create the model, call start()
// and then move the fixture's clock or let the mock logind speak. Simulated time drives the
// timers, while D-Bus answers arrive in real time, which is why both clock steps and QTRY_ waits
// appear.
class TestModelStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelFixture> f;
    // Owned here; the fixture's services hold only a plain pointer to it.
    std::unique_ptr<SleepMonitor> sleep;

    // To be used only after createModel().
    AppModel& model() { return *f->model; }

    // A daily schedule at 10:00, last served yesterday after its slot, checked first at 09:58.
    bool scheduleDueAtTen() {
        // At 09:58 the latest slot is 2 December 10:00, and the tidy at 10:30 served it, so
        // nothing is due at start. Once 3 December 10:00 has passed, that tidy lies before the
        // slot and a new one is due. The baseline in November is old enough to have no say. To be
        // called before createModel().
        f->clock.set(ModelFixture::local(2026, 12, 3, 9, 58));
        return f->store.set(QStringLiteral("autoHour"), 10) &&
               Settings(f->store).setAutoBaseline(ModelFixture::local(2026, 11, 1, 12)) &&
               Settings(f->store).setLastTidyDate(ModelFixture::local(2026, 12, 2, 10, 30));
    }

private Q_SLOTS:
    void initTestCase() {
        ModelFixture::initProcess();
        QVERIFY2(Inhibitors::logindPresent(), "needs the mock logind on the system bus");
    }

    void init() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        f = std::make_unique<ModelFixture>();
        sleep = std::make_unique<SleepMonitor>();
        // Set before a test creates its model.
        f->services.sleep = sleep.get();
    }

    void cleanup() {
        // The model goes before the monitor its services point to. Then the wait lets released
        // locks disappear, since the next test counts all locks of the session.
        f.reset();
        sleep.reset();
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList(), 10000);
    }

    void awakeOnLaunch_data() {
        QTest::addColumn<int>("minutes");
        QTest::newRow("30 minutes") << 30;
        QTest::newRow("until turned off") << 0;
    }

    void awakeOnLaunch() {
        QFETCH(int, minutes);
        QVERIFY(f->store.set(QStringLiteral("awakeOnLaunch"), true));
        QVERIFY(f->store.set(QStringLiteral("defaultMinutes"), minutes));
        f->createModel();
        QVERIFY(!model().awake().active());
        // Creating the model starts nothing; start() asks for the session, which is pending until
        // logind has answered.
        model().start();
        QVERIFY(model().awake().pending());
        QVERIFY(ModelFixture::answered(model()));
        QVERIFY(model().awake().active());
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks().size(), 1, 10000);

        // At 29:59 both rows are still active. The next second ends the session of 30 minutes,
        // while the one with 0 minutes goes on.
        f->clock.advance(30min - 1s);
        QVERIFY(model().awake().active());
        f->clock.advance(1s);
        QCOMPARE(model().awake().active(), minutes == 0);
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks().size(), minutes == 0 ? 1 : 0, 10000);
    }

    void willSleep_data() {
        QTest::addColumn<bool>("stopOnSleep");
        QTest::newRow("stop on sleep") << true;
        QTest::newRow("keep on through sleep") << false;
    }

    void willSleep() {
        QFETCH(bool, stopOnSleep);
        QVERIFY(f->store.set(QStringLiteral("stopOnSleep"), stopOnSleep));
        f->createModel();
        model().start();
        // Without the delay lock the system would not wait for the handlers, and the test would
        // have nothing to watch for their end.
        QTRY_VERIFY(sleep->holdsDelayLock()); // asked for without waiting at start
        model().startAwake(60);
        QVERIFY(ModelFixture::answered(model()));

        QVERIFY(prepareForSleep(true));
        // The delay lock goes right after the handlers: by then the session is decided.
        QTRY_VERIFY_WITH_TIMEOUT(!sleep->holdsDelayLock(), 30000);
        QCOMPARE(model().awake().active(), !stopOnSleep);
        // A running session of 60 minutes has an end time and a stopped one has none, so until()
        // has to agree with active().
        QCOMPARE(bool(model().awake().until()), !stopOnSleep);
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks().size(), stopOnSleep ? 0 : 1, 10000);
    }

    void didWakeChecksTheSchedule() {
        QVERIFY(scheduleDueAtTen());
        f->createModel();
        model().start();
        QVERIFY(!model().tidyState().tidying());

        // jump() moves the time without running the timers it passes, as a suspended machine
        // would. The next line confirms it: the slot has passed, yet no tidy starts before the
        // wake signal.
        f->clock.jump(8h); // slept through 10:00
        QVERIFY(!model().tidyState().tidying());
        QVERIFY(prepareForSleep(false));
        QTRY_VERIFY_WITH_TIMEOUT(model().tidyState().tidying(), 30000);
        QVERIFY(f->awaitRunResult(1)); // besides the schedule timer
        f->clock.advance(900ms);
        // 09:58 plus the jump of 8 hours is 17:58. The recorded date does not include the 900 ms
        // advanced since.
        QCOMPARE(f->model->settings().lastTidyDate(), ModelFixture::local(2026, 12, 3, 17, 58));
    }

    void scheduleTimerChecks() {
        QVERIFY(scheduleDueAtTen());
        f->createModel();
        model().start();
        f->clock.advance(299s); // 10:02:59, the slot passed but no check since
        QVERIFY(!model().tidyState().tidying());
        // Now 300 s have passed since 09:58, so the check runs at 10:03:00 and finds the slot of
        // 10:00 unserved. Unlike jump(), advance() runs the timers that fall due.
        f->clock.advance(1s);
        QVERIFY2(model().tidyState().tidying(), "the check every 300 s did not start the due tidy");
    }

    void appearanceAtStart_data() {
        QTest::addColumn<int>("appearance");
        QTest::addColumn<bool>("paletteDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << int(Appearance::dark) << false << true;
        QTest::newRow("system, dark palette") << int(Appearance::system) << true << true;
        QTest::newRow("light, dark palette") << int(Appearance::light) << true << false;
    }

    // The stored appearance must take effect through start() alone, as no setting changes here.
    // The palette is set before the model exists.
    void appearanceAtStart() {
        QFETCH(int, appearance);
        QFETCH(bool, paletteDark);
        QFETCH(bool, dark);
        QVERIFY(f->store.set(QStringLiteral("appearance"), appearance));
        f->paletteDark = paletteDark;
        f->createModel();
        model().start();
        QCOMPARE(model().darkScheme(), dark);
    }
};

SORVANEL_TEST_GUILESS_MAIN(TestModelStartup)
#include "tst_ModelStartup.moc"
