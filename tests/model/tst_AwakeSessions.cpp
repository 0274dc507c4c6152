// SPDX-License-Identifier: GPL-3.0-or-later
#include "AwakeText.h"
#include "ModelFixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

// Drives Keep Awake through AppModel on a fake clock and checks each outcome twice: in the model's
// own state and in the locks a mock logind lists. A fresh ModelFixture is built before each test
// and destroyed after it, and cleanup then waits for the lock list to empty so that one test's
// lock cannot be counted by the next. The system's answer to a start never arrives inside the
// call, so tests start a session, wait in answered() and then look at active(). Locks also vanish
// with a delay, which is why they are compared with retries. Refusals are staged by swapping the
// mock's Inhibit method for one that raises an error.
const QString refusedText = QStringLiteral("macOS refused to keep the Mac awake.");

// Blocks until the mock replies. A failure comes back as an error message rather than an
// exception, so the caller has to look at the type of the result.
QDBusMessage callLogindMock(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(arguments);
    return QDBusConnection::systemBus().call(call);
}

// While it lives, the mock logind refuses every Inhibit; afterwards it grants them again.
// dbusmock looks methods up in a table that AddMethod replaces entries of, so a helper
// method on the mock swaps the real Inhibit out and back in.
class LogindRefuses {
public:
    LogindRefuses() {
        // The granting Inhibit is saved on the mock object itself, which outlives this one. The
        // hasattr check saves it once; without it, a second refusal made before a restore would
        // save the raising method as the one to put back.
        static const QString swap =
            QStringLiteral("manager = self.methods['org.freedesktop.login1.Manager']\n"
                           "if not hasattr(self, 'grantingInhibit'):\n"
                           "    self.grantingInhibit = manager['Inhibit']\n"
                           "if args[0]:\n"
                           "    self.AddMethod('org.freedesktop.login1.Manager', 'Inhibit', 'ssss', 'h',\n"
                           "        \"raise dbus.exceptions.DBusException('refused by the test', "
                           "name='org.freedesktop.DBus.Error.AccessDenied')\")\n"
                           "else:\n"
                           "    manager['Inhibit'] = self.grantingInhibit\n");
        const QDBusMessage added =
            callLogindMock(QStringLiteral("AddMethod"),
                           {QStringLiteral("org.sorvanel.Test"), QStringLiteral("RefuseInhibit"),
                            QStringLiteral("b"), QString(), swap});
        // The helper is called only if it could be added, so isActive() is true only when both
        // steps got a normal reply. Tests check it first, because a refusal that was not set up
        // would let the hold be granted.
        m_ok = added.type() == QDBusMessage::ReplyMessage && refuse(true);
    }
    // Runs also when a failed check leaves the test early, so later tests find a mock that grants
    // again.
    ~LogindRefuses() { refuse(false); }

    bool isActive() const { return m_ok; }

private:
    // True when the helper ran and replied. It builds its own message because the helper lives on
    // the test interface, not on the mock's control interface that callLogindMock() addresses.
    static bool refuse(bool on) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.sorvanel.Test"), QStringLiteral("RefuseInhibit"));
        call.setArguments({on});
        return QDBusConnection::systemBus().call(call).type() == QDBusMessage::ReplyMessage;
    }

    bool m_ok = false;
};

} // namespace

class TestAwakeSessions : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelFixture> f;

    // Valid between init() and cleanup(); outside them there is no fixture to dereference.
    AppModel& model() { return *f->model; }

private Q_SLOTS:
    void initTestCase() {
        // Sets the time zone and the desktop path before the first fixture is built, since the
        // fixture's constructor uses both. If the check below fails, Qt Test runs none of the
        // tests.
        ModelFixture::initProcess();
        QVERIFY2(Inhibitors::logindPresent(), "needs the mock logind on the system bus");
    }

    void init() {
        // Any warning now fails the test, so a test that expects one has to announce it with
        // ignoreMessage(). It is set before createModel(), whose timeout is reported by a warning
        // alone. Qt Test forgets the pattern after each test, so it is set again here.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        f = std::make_unique<ModelFixture>();
        f->createModel();
    }

    void cleanup() {
        // The model has to go first, because its end is what releases a session still running; the
        // wait below would otherwise time out.
        f.reset();
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList(), 10000);
    }

    void remainingText_data() {
        // From one hour up the text has hours and whole minutes, rounded down: 3661 s is 61 min
        // and 1 s, so 1 h 01 min. Below an hour the minutes round up, so 3599 s gives 60 and 61 s
        // gives 2. Below a minute whole seconds round down, 59.9 s to 59, and an end in the past
        // stays at 0.
        QTest::addColumn<qint64>("leftMs");
        QTest::addColumn<QString>("text");
        QTest::newRow("7200 s") << 7200'000LL << QStringLiteral("2 h 00 min left");
        QTest::newRow("3661 s") << 3661'000LL << QStringLiteral("1 h 01 min left");
        QTest::newRow("3600 s") << 3600'000LL << QStringLiteral("1 h 00 min left");
        QTest::newRow("3599 s") << 3599'000LL << QStringLiteral("60 min left");
        QTest::newRow("61 s") << 61'000LL << QStringLiteral("2 min left");
        QTest::newRow("60 s") << 60'000LL << QStringLiteral("1 min left");
        QTest::newRow("59.9 s") << 59'900LL << QStringLiteral("59 sec left");
        QTest::newRow("end just passed") << -400LL << QStringLiteral("0 sec left");
        QTest::newRow("end long passed") << -90'000LL << QStringLiteral("0 sec left");
    }

    void remainingText() {
        QFETCH(qint64, leftMs);
        QFETCH(QString, text);
        const QDateTime now = f->clock.now();
        QCOMPARE(AwakeText::remaining(now.addMSecs(leftMs), now), text);
    }

    void headline_data() {
        // The display flag changes the text only while awake.
        QTest::addColumn<bool>("awake");
        QTest::addColumn<bool>("display");
        QTest::addColumn<QString>("text");
        QTest::newRow("asleep") << false << true << QStringLiteral("Sleeping as normal");
        QTest::newRow("asleep, display off") << false << false << QStringLiteral("Sleeping as normal");
        QTest::newRow("awake with display") << true << true << QStringLiteral("Mac and screen stay awake");
        QTest::newRow("awake without display") << true << false << QStringLiteral("Mac stays awake");
    }

    void headline() {
        QFETCH(bool, awake);
        QFETCH(bool, display);
        QFETCH(QString, text);
        QCOMPARE(AwakeText::headline(awake, display), text);
    }

    void creationHoldsAndSchedulesNothing() {
        // The fixture creates the model without calling start(), and up to here nothing may be
        // registered with the clock. Later tests rely on this when they compare pending() with
        // exact numbers.
        QCOMPARE(f->clock.pending(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList(), 10000);
        QVERIFY(!model().awake().active());
        // The session reads the time from the fixture's clock, so advancing that clock is enough
        // to move it towards its end.
        QCOMPARE(model().awake().now(), f->clock.now());
        QCOMPARE(model().awakeHeadline(), QStringLiteral("Sleeping as normal"));
    }

    void untilTurnedOff_data() {
        // Zero and negative durations both mean a session without an end.
        QTest::addColumn<int>("minutes");
        QTest::newRow("0") << 0;
        QTest::newRow("-5") << -5;
    }

    void untilTurnedOff() {
        QFETCH(int, minutes);
        model().startAwake(minutes);
        QVERIFY(ModelFixture::answered(model()));
        QVERIFY(model().awake().active());
        QVERIFY(!model().awake().until());
        QVERIFY(!model().awake().remainingText());
        // The number is kept as asked, so -5 is not turned into 0, and it is still there after the
        // stop below.
        QCOMPARE(model().awake().minutes(), minutes);
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList{sessionLock("sleep:idle")}, 10000);

        // A day of fake time would set off any end that had been scheduled by mistake.
        f->clock.advance(24h);
        QVERIFY2(model().awake().active(), "a session until turned off ended by itself");
        model().stopAwake();
        QCOMPARE(model().awake().minutes(), minutes);
    }

    void oneMinuteSessionEndsOnTheTickAtItsEnd() {
        model().startAwake(1);
        QVERIFY(ModelFixture::answered(model()));
        // With 60 s left the text is in minutes; after 59 s it has switched to seconds and the
        // lock is still listed.
        QCOMPARE(model().awake().until(), f->clock.now().addSecs(60));
        QCOMPARE(model().awake().remainingText(), QStringLiteral("1 min left"));
        f->clock.advance(59s);
        QVERIFY(model().awake().active());
        QCOMPARE(model().awake().remainingText(), QStringLiteral("1 sec left"));
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks().size(), 1, 10000);

        // 59 s + 1 s reaches the end exactly, and the tick at that moment already ends the session
        // instead of the one after it.
        f->clock.advance(1s);
        QVERIFY(!model().awake().active());
        QVERIFY(!model().awake().until());
        QVERIFY(!model().awake().remainingText());
        QCOMPARE(model().awake().minutes(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList(), 10000);
        // The tick is unregistered with the session, so an idle model leaves nothing on the clock.
        QCOMPARE(f->clock.pending(), 0);
    }

    void toggleTwice() {
        // A toggle that starts a session takes its length from this setting, and 0 makes it one
        // without an end.
        model().settings().setDefaultMinutes(0);
        model().toggleAwake();
        QVERIFY(ModelFixture::answered(model()));
        QVERIFY(model().awake().active());
        QVERIFY(!model().awake().until());
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks().size(), 1, 10000);
        model().toggleAwake();
        // Waits out any request still pending after the stop, so the state read next is final.
        QVERIFY(ModelFixture::answered(model()));
        QVERIFY(!model().awake().active());
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList(), 10000);
        QCOMPARE(f->clock.pending(), 0);
    }

    void newStartReplacesTheSession() {
        model().startAwake(120);
        QVERIFY(ModelFixture::answered(model()));
        f->clock.advance(10min);
        model().startAwake(30);
        QVERIFY(ModelFixture::answered(model()));
        // The new session counts from its own start: 10 min after the first plus 30 min is 40 min,
        // not the 120 min first asked for. The single lock in the list shows that the old hold was
        // not left beside the new one.
        const QDateTime secondStart = f->clock.now();
        QCOMPARE(model().awake().until(), secondStart.addSecs(30 * 60));
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList{sessionLock("sleep:idle")}, 10000);
        QCOMPARE(f->clock.pending(), 1); // one tick

        f->clock.advance(30min - 1s);
        QVERIFY(model().awake().active());
        f->clock.advance(1s);
        QVERIFY(!model().awake().active());
        QCOMPARE(f->clock.now(), secondStart.addSecs(30 * 60));
    }

    void endPassedDuringSleep() {
        model().startAwake(1);
        QVERIFY(ModelFixture::answered(model()));
        f->clock.advance(10s);
        // advance() runs the timers that fall due, jump() moves the time without running them. The
        // clock is now 2 h and 10 s past the start of a 60 s session that still reads as active,
        // because nothing has looked yet. The next tick compares the end with the time instead of
        // counting ticks, so it ends the session at once.
        f->clock.jump(2h); // asleep: no tick runs
        QVERIFY(model().awake().active());
        f->clock.advance(1s);
        QVERIFY2(!model().awake().active(), "the first tick after wake did not end a session past its end");
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList(), 10000);
    }

    void longSessionDoesNotOverflow() {
        model().startAwake(std::numeric_limits<int>::max());
        QVERIFY(ModelFixture::answered(model()));
        // The cast comes before the multiplication because 2147483647 * 60 is 128849018820, far
        // beyond a 32-bit int. The model's own sum has to be as wide to give the same end.
        QCOMPARE(model().awake().until(), f->clock.now().addSecs(qint64(std::numeric_limits<int>::max()) * 60));
        model().stopAwake();
    }

    // A hold the system refuses: never a session that claims to keep the machine awake.
    void refusedHold_data() {
        QTest::addColumn<bool>("sessionFirst");
        QTest::addColumn<bool>("switchDisplay"); // else a new startAwake
        QTest::newRow("start with nothing running") << false << false;
        QTest::newRow("start during a session") << true << false;
        QTest::newRow("display switch during a session") << true << true;
    }

    void refusedHold() {
        // A refusal ends a session that was already running as well, so all rows finish with no
        // session, no end and no lock.
        QFETCH(bool, sessionFirst);
        QFETCH(bool, switchDisplay);
        if (sessionFirst) {
            model().startAwake(120);
            QVERIFY(ModelFixture::answered(model()));
            QVERIFY(model().awake().active());
        }
        // Set up after the first session has been granted, so that only the request under test is
        // refused.
        auto refusal = std::make_unique<LogindRefuses>();
        QVERIFY2(refusal->isActive(), "could not make the mock logind refuse");

        // Has to stand before the request, since init() made warnings fatal. Qt Test also fails
        // the test if the announced warning never comes.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Sorvanel: could not create power assertion")));
        // Changing the display setting during a session asks the system for a new hold, so it can
        // be refused just like a start.
        if (switchDisplay)
            model().settings().setKeepDisplayOn(false);
        else
            model().startAwake(30);
        QVERIFY(ModelFixture::answered(model()));
        QVERIFY(!model().awake().active());
        QVERIFY(!model().awake().until());
        QCOMPARE(model().flash(), refusedText);
        QTRY_COMPARE_WITH_TIMEOUT(sessionLocks(), QStringList(), 10000);
        QCOMPARE(f->clock.pending(), 1); // the banner's clearing; no tick is left
        // The last granted length stays: 120 after a running session, although 30 was asked for in
        // between, and 0 when nothing was ever granted.
        QCOMPARE(model().awake().minutes(), sessionFirst ? 120 : 0);

        // Granting is restored before the new start, which shows that a refusal does not block
        // later sessions.
        refusal.reset();
        model().startAwake(0);
        QVERIFY(ModelFixture::answered(model()));
        QVERIFY2(model().awake().active(), "the mock logind still refuses");
        model().stopAwake();
    }

    // A caller that asked for a session is told how it ended: held (shared by a start made
    // before the answer), refused with the banner's text, or dropped by a stop; every start
    // and stop moves the session's generation on, a display switch does not.
    void startersAreAnswered() {
        QStringList answers;
        // An empty refusal means the hold was granted.
        const auto record = [&answers](const AppModel::Refusal& refusal) {
            answers << refusal.value_or(QStringLiteral("held"));
        };
        const quint64 before = model().awake().generation();
        // The second start follows without waiting, so it finds the first still unanswered. Both
        // callbacks have to run, and the generation rises by one for each start.
        model().startAwake(0, record);
        model().startAwake(30, record);
        QTRY_COMPARE_WITH_TIMEOUT(answers, (QStringList{QStringLiteral("held"), QStringLiteral("held")}), 10000);
        QCOMPARE(model().awake().generation(), before + 2);
        model().settings().setKeepDisplayOn(!model().settings().keepDisplayOn());
        QVERIFY(ModelFixture::answered(model()));
        QCOMPARE(model().awake().generation(), before + 2);

        answers.clear();
        model().startAwake(10, record);
        model().stopAwake();
        // Compared without waiting: stopAwake() itself calls the starter back before it returns.
        // The start and the stop add two more to the generation, which makes four.
        QCOMPARE(answers, QStringList{QStringLiteral("Keep Awake was turned off before the system answered.")});
        QCOMPARE(model().awake().generation(), before + 4);

        answers.clear();
        auto refusal = std::make_unique<LogindRefuses>();
        QVERIFY2(refusal->isActive(), "could not make the mock logind refuse");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Sorvanel: could not create power assertion")));
        model().startAwake(5, record);
        // The starter gets the same text that the banner shows.
        QTRY_COMPARE_WITH_TIMEOUT(answers, QStringList{refusedText}, 10000);
    }

    void bannerClearsEightSecondsAfterItsLatestMessage() {
        model().setFlash(QStringLiteral("first"));
        // The second message restarts the eight seconds. Had the first timer been left running, it
        // would clear the banner 3 s after the second message; instead the text is still there at
        // 12.999 s and gone at 13 s.
        f->clock.advance(5s);
        model().setFlash(QStringLiteral("second"));
        f->clock.advance(8s - 1ms);
        QCOMPARE(model().flash(), QStringLiteral("second"));
        f->clock.advance(1ms); // 13 s after the first
        QVERIFY(!model().flash());
        QCOMPARE(f->clock.pending(), 0);

        model().setFlash(QStringLiteral("third"));
        // Clearing by hand also cancels the scheduled clearing, which could otherwise remove a
        // later message too early.
        model().setFlash(std::nullopt);
        QCOMPARE(f->clock.pending(), 0);
    }
    // One rule for the menu, the panel and the settings.
    void durationTitle_data() {
        // Below 60 the minutes are shown as they are; from 60 on whole hours are shown, rounded
        // down, so 119 / 60 gives 1 and 179 / 60 gives 2.
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("title");
        QTest::newRow("0") << 0 << QStringLiteral("Until turned off");
        QTest::newRow("negative, which also runs without an end") << -5 << QStringLiteral("Until turned off");
        QTest::newRow("1") << 1 << QStringLiteral("1 minutes");
        QTest::newRow("5") << 5 << QStringLiteral("5 minutes");
        QTest::newRow("59") << 59 << QStringLiteral("59 minutes");
        QTest::newRow("60") << 60 << QStringLiteral("1 hour");
        QTest::newRow("119") << 119 << QStringLiteral("1 hour");
        QTest::newRow("120") << 120 << QStringLiteral("2 hours");
        QTest::newRow("179 rounds down") << 179 << QStringLiteral("2 hours");
        QTest::newRow("300") << 300 << QStringLiteral("5 hours");
    }
    void durationTitle() {
        QFETCH(int, minutes);
        QFETCH(QString, title);
        QCOMPARE(AwakeText::durationTitle(minutes), title);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// after it.
SORVANEL_TEST_GUILESS_MAIN(TestAwakeSessions)
#include "tst_AwakeSessions.moc"
