// SPDX-License-Identifier: GPL-3.0-or-later
#include "Inhibitors.h"
#include "SleepMonitor.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QtTest>

namespace {

// Tests SleepMonitor against a mock of logind on the system bus. The tests tell the mock to emit
// PrepareForSleep, then compare the monitor's signals and its own view of its delay lock with the
// inhibitors logind lists. Replies and signals arrive through the event loop, so most states are
// awaited and not checked at once. The last test runs the monitor on buses where logind cannot be
// reached.
const QString who = QStringLiteral("Sorvanel");

QDBusMessage callLogindMock(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(arguments);
    // The call blocks until the mock replies, or returns an error message, which
    // sendPrepareForSleep() tells apart by the reply's type.
    return QDBusConnection::systemBus().call(call);
}

// What logind sends before sleep (true) and after wake (false).
bool sendPrepareForSleep(bool sleeping) {
    const QDBusMessage reply =
        callLogindMock(QStringLiteral("EmitSignal"),
                       {QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                        QStringLiteral("b"), QVariantList{QVariant::fromValue(QDBusVariant(sleeping))}});
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Starts the monitor and waits for logind's answer to its lock request.
bool started(SleepMonitor& monitor, const QString& why) {
    // The spy is in place before start(), and the wait begins after it. If start() returns false
    // there is no wait; otherwise an answer must come within 10 seconds and its first argument
    // must be true.
    QSignalSpy answered(&monitor, &SleepMonitor::lockAnswered);
    return monitor.start(who, why) && answered.wait(10000) && answered.first().first().toBool();
}

} // namespace

class SleepMonitorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(Inhibitors::logindPresent(), "run this inside scripts/testenv"); }

    // Clears the mock's record of calls, so that requests made in an earlier test do not count in
    // this one.
    void init() { callLogindMock(QStringLiteral("ClearCalls")); }

    void locksWhileAwakeAndFollowsSleep() {
        const QString why = QStringLiteral("follows sleep");
        // The text under which logind lists this lock. Each test uses its own reason, so a lock
        // from another test cannot match.
        const QString lock = Inhibitors::entry(QStringLiteral("sleep"), who, why, QStringLiteral("delay"));
        SleepMonitor monitor;
        QSignalSpy slept(&monitor, &SleepMonitor::willSleep);
        QSignalSpy woke(&monitor, &SleepMonitor::didWake);
        bool lockedDuringHandler = false;
        // The list is read inside the handler, because the lock must still be held while handlers
        // run and be released only after them.
        connect(&monitor, &SleepMonitor::willSleep, this,
                [&] { lockedDuringHandler = Inhibitors::list().contains(lock); });

        QVERIFY(started(monitor, why));
        QVERIFY(monitor.holdsDelayLock());
        QCOMPARE(Inhibitors::list().count(lock), 1);

        QVERIFY(sendPrepareForSleep(true));
        QTRY_COMPARE(slept.count(), 1);
        QVERIFY2(lockedDuringHandler, "the lock was gone before the will-sleep handler ran");
        QVERIFY2(!monitor.holdsDelayLock(), "the lock outlived the will-sleep handlers");
        // The monitor has already let go here, but logind may take a moment to drop the entry, so
        // the list is polled.
        QTRY_VERIFY2(!Inhibitors::list().contains(lock), "logind still lists the lock");
        QCOMPARE(woke.count(), 0);

        QVERIFY(sendPrepareForSleep(false));
        QTRY_COMPARE(woke.count(), 1);
        QTRY_VERIFY2(monitor.holdsDelayLock(), "the lock was not taken again after wake");
        QCOMPARE(Inhibitors::list().count(lock), 1);
        QCOMPARE(slept.count(), 1);
    }

    void sleepingAgainBeforeTheLockReturns() {
        const QString why = QStringLiteral("sleeps at once");
        const QString lock = Inhibitors::entry(QStringLiteral("sleep"), who, why, QStringLiteral("delay"));
        SleepMonitor monitor;
        QVERIFY(started(monitor, why));
        QVERIFY(sendPrepareForSleep(true));
        QTRY_VERIFY(!monitor.holdsDelayLock());

        // Wake and sleep again: the lock asked for on wake arrives while the machine sleeps.
        QVERIFY(sendPrepareForSleep(false));
        QVERIFY(sendPrepareForSleep(true));
        // The two requests are the one from start() and the one made on wake. Waiting for the
        // second keeps the next check from passing before the late lock was even asked for.
        QTRY_COMPARE(Inhibitors::asked(), 2);
        QTRY_VERIFY2(!Inhibitors::list().contains(lock), "a lock taken on wake was kept through sleep");
        QVERIFY(!monitor.holdsDelayLock());
    }

    void noLogind_data() {
        QTest::addColumn<QString>("bus");
        QTest::newRow("a bus without logind") << QStringLiteral("session");
        QTest::newRow("no bus at all") << QStringLiteral("none");
    }

    void noLogind() {
        QFETCH(QString, bus);
        // The session bus works but has no logind on it, while the second address leads to no bus,
        // which gives a connection that is not open.
        const QDBusConnection connection =
            bus == QLatin1String("session")
                ? QDBusConnection::sessionBus()
                : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                QStringLiteral("none"));
        SleepMonitor monitor(connection);
        QSignalSpy answered(&monitor, &SleepMonitor::lockAnswered);
        // start() may refuse at once or accept. If it accepts, an answer must still follow, so
        // that a caller waiting for it is not left hanging; either way no lock is held.
        if (monitor.start(who, QStringLiteral("no logind")))
            QVERIFY2(answered.wait(10000), "the lock request never ended");
        QVERIFY(!monitor.holdsDelayLock());
    }
};

SORVANEL_TEST_GUILESS_MAIN(SleepMonitorTest)
#include "tst_SleepMonitor.moc"
