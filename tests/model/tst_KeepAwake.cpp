// SPDX-License-Identifier: GPL-3.0-or-later
#include "Inhibitors.h"
#include "KeepAwake.h"
#include "MockService.h"

#include <QRegularExpression>
#include <QTest>

// Runs twice: with the mock logind on the system bus, and without it (--no-logind),
// where GNOME's mock session manager is the only one that can accept a hold.
namespace {

QString lock(const QString& what) {
    return Inhibitors::entry(what, QStringLiteral("Sorvanel"), KeepAwake::assertionName,
                             QStringLiteral("block"));
}

QStringList locks() {
    return Inhibitors::logindPresent() ? Inhibitors::list() : QStringList();
}

// Asks for an assertion and waits for the answer, which never comes from inside the call.
bool hold(KeepAwake& power, bool display) {
    std::optional<bool> answer;
    power.request(display, [&](bool held) { answer = held; });
    if (answer || !power.pending())
        return false;
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 10000))
        return false;
    return *answer && !power.pending();
}

} // namespace

class TestKeepAwake : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // Every log line a test expects is named with ignoreMessage; any other fails it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QTRY_VERIFY2(locks().isEmpty(), "a lock is left over from an earlier test");
    }

    void holdReplacesWhatIsHeld_data() {
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::addColumn<QString>("what");
        QTest::newRow("display twice") << true << true << QStringLiteral("sleep:idle");
        QTest::newRow("system after display") << true << false << QStringLiteral("sleep");
        QTest::newRow("display after system") << false << true << QStringLiteral("sleep:idle");
    }

    void holdReplacesWhatIsHeld() {
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(QString, what);
        // The desktop level shows the order: the old assertion goes before the new one comes.
        MockService gnome(QStringLiteral("gnome_session"));
        QVERIFY(gnome.isReady());

        KeepAwake power;
        QVERIFY(hold(power, first));
        const quint32 firstAssertion = power.assertion();
        QVERIFY(firstAssertion != 0);
        QVERIFY(hold(power, second));
        QVERIFY(power.assertion() != 0);
        QVERIFY2(power.assertion() != firstAssertion, "a new assertion kept the old one's identifier");
        QTRY_COMPARE(locks(), Inhibitors::logindPresent() ? QStringList{lock(what)} : QStringList());
        QCOMPARE(gnome.methods(), (QStringList{QStringLiteral("Inhibit"), QStringLiteral("Uninhibit"),
                                               QStringLiteral("Inhibit")}));
        power.release();
        QCOMPARE(power.assertion(), 0u);
        QTRY_COMPARE(locks(), QStringList());
    }

    void releaseWithNothingHeldAsksNobody() {
        MockService gnome(QStringLiteral("gnome_session"));
        QVERIFY(gnome.isReady());
        KeepAwake power;
        power.release();
        QCOMPARE(power.assertion(), 0u);
        QCOMPARE(gnome.methods(), QStringList());

        QVERIFY(hold(power, false));
        power.release();
        power.release();
        QCOMPARE(gnome.methods(), (QStringList{QStringLiteral("Inhibit"), QStringLiteral("Uninhibit")}));
    }

    void destroyingReleases() {
        MockService gnome(QStringLiteral("gnome_session"));
        QVERIFY(gnome.isReady());
        {
            KeepAwake power;
            QVERIFY(hold(power, true));
            QTRY_COMPARE(locks().size(), Inhibitors::logindPresent() ? 1 : 0);
        }
        QTRY_COMPARE(locks(), QStringList());
        QCOMPARE(gnome.methods(), (QStringList{QStringLiteral("Inhibit"), QStringLiteral("Uninhibit")}));
    }

    // A request let go before its answer never answers and leaves nothing held.
    void releasedRequestNeverAnswers() {
        MockService gnome(QStringLiteral("gnome_session"));
        QVERIFY(gnome.isReady());
        KeepAwake power;
        bool answered = false;
        power.request(true, [&](bool) { answered = true; });
        QVERIFY(power.pending());
        power.release();
        QVERIFY(!power.pending());
        QTest::qWait(300);
        QVERIFY(!answered);
        QCOMPARE(power.assertion(), 0u);
        QTRY_COMPARE(locks(), QStringList());
    }

    // A refused hold leaves nothing held, even when something was held before it.
    void refusedHold_data() {
        QTest::addColumn<QString>("refuse"); // empty: the service has gone
        QTest::addColumn<QString>("line");
        QTest::newRow("service gone")
            << QString() << QStringLiteral("Sorvanel: could not create power assertion (-2)");
        QTest::newRow("service refuses")
            << QStringLiteral("org.freedesktop.DBus.Error.AccessDenied")
            << QStringLiteral("Sorvanel: could not create power assertion (-13)");
    }

    void refusedHold() {
        QFETCH(QString, refuse);
        QFETCH(QString, line);
        if (Inhibitors::logindPresent())
            QSKIP("needs a system bus without logind");

        auto gnome = std::make_unique<MockService>(QStringLiteral("gnome_session"));
        QVERIFY(gnome->isReady());
        KeepAwake power;
        QVERIFY(hold(power, true));
        QVERIFY(power.assertion() != 0);

        gnome.reset();
        if (!refuse.isEmpty()) {
            gnome = std::make_unique<MockService>(QStringLiteral("gnome_session"),
                                                  QVariantMap{{QStringLiteral("refuse"), refuse}});
            QVERIFY(gnome->isReady());
        }
        QTest::ignoreMessage(QtWarningMsg, qPrintable(line));
        QVERIFY(!hold(power, false));
        QCOMPARE(power.assertion(), 0u);
        power.release();
        QCOMPARE(power.assertion(), 0u);
    }
};

SORVANEL_TEST_GUILESS_MAIN(TestKeepAwake)
#include "tst_KeepAwake.moc"
