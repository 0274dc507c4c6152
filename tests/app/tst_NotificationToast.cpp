// SPDX-License-Identifier: GPL-3.0-or-later
#include "MockService.h"
#include "NotificationToast.h"

#include <QtTest>

namespace {

// Serves as both the bus name and the interface name, which are the same for desktop
// notifications.
const QString service = QStringLiteral("org.freedesktop.Notifications");

// Each notification gets the next id, as a server numbers them.
const QString numbering = QStringLiteral("self.count = getattr(self, 'count', 0) + 1; ret = self.count");

// The argument is the Python body that the mock runs for Notify, with ret as its answer. Null
// comes back if the method could not be added, while a mock that did not start is returned as it
// is. Callers therefore check the pointer first and then isReady().
std::unique_ptr<MockService> notificationServer(const QString& notify = numbering) {
    auto server = MockService::bare(MockService::Bus::Session, service,
                                    QStringLiteral("/org/freedesktop/Notifications"), service);
    // The signature stands for eight arguments: program name, id to replace, icon, title, detail,
    // actions, hints and timeout. The answer is the notification's id. The indexes used in the
    // tests follow this order.
    if (server->isReady() && !server->addMethod(service, QStringLiteral("Notify"),
                                                QStringLiteral("susssasa{sv}i"), QStringLiteral("u"), notify))
        return nullptr;
    return server;
}

// The toast's own window, as far as the notification's side sees it.
struct ShownToasts : ToastPresenter {
    struct Shown {
        QString title, detail, symbol;
        double seconds;
    };
    QList<Shown> shown;
    // Records the request and opens nothing, so a test can check both that the fallback happened
    // and that it did not.
    void show(const QString& title, const QString& detail, const QString& symbol, double seconds) override {
        shown.append({title, detail, symbol, seconds});
    }
};

// Keeps the Notify calls in the order they came, so that calls to other methods cannot upset the
// counts and indexes.
QList<MockService::Call> notifications(const MockService& server) {
    QList<MockService::Call> found;
    for (const MockService::Call& call : server.calls())
        if (call.method == QLatin1String("Notify"))
            found << call;
    return found;
}

} // namespace

// A toast must appear in exactly one place, as a notification or in its own window. The tests
// watch both sides, the mock's call log and ShownToasts, and wait with QTRY_COMPARE because the
// answers come over the bus.
class NotificationToastTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The same title and detail under the program's name and icon, for the toast's time;
    // the next one takes the place of the last.
    void showsAsADesktopNotification() {
        const std::unique_ptr<MockService> server = notificationServer();
        QVERIFY2(server && server->isReady(), "the notification server did not start");
        // Declared before the toast so that it is destroyed after it, as the toast is given its
        // address.
        ShownToasts window;
        NotificationToast toast(&window);
        toast.show(QStringLiteral("Desktop tidied"), QStringLiteral("4 items moved to the archive"),
                   QStringLiteral("sparkles"), 2.5);
        QTRY_COMPARE(notifications(*server).size(), 1);
        const QVariantList first = notifications(*server).constFirst().args;
        QCOMPARE(first.size(), 8);
        QCOMPARE(first[0].toString(), QStringLiteral("Sorvanel"));
        // Zero asks the server for a new notification instead of replacing one.
        QCOMPARE(first[1].toUInt(), 0u);
        QCOMPARE(first[2].toString(), QStringLiteral("sorvanel"));
        QCOMPARE(first[3].toString(), QStringLiteral("Desktop tidied"));
        QCOMPARE(first[4].toString(), QStringLiteral("4 items moved to the archive"));
        // The toast counts in seconds and the protocol in milliseconds: 2.5 becomes 2500.
        QCOMPARE(first[7].toInt(), 2500);

        // Replaces the first once the server has numbered it.
        QTRY_COMPARE(toast.shownId(), 1u);
        toast.show(QStringLiteral("Undone"), QStringLiteral("4 items back on the desktop"), QString(), 2);
        QTRY_COMPARE(notifications(*server).size(), 2);
        const QVariantList second = notifications(*server).at(1).args;
        QCOMPARE(second[3].toString(), QStringLiteral("Undone"));
        QCOMPARE(second[1].toUInt(), 1u);
        // The mock numbers every call, replacements included, so the toast has to take over the id
        // from the latest answer.
        QTRY_COMPARE(toast.shownId(), 2u);
        QVERIFY2(window.shown.isEmpty(), "the toast's own window showed besides the notification");
    }

    void fallsBackToItsOwnWindow_data() {
        QTest::addColumn<bool>("serverRuns");
        QTest::newRow("no notification server") << false;
        QTest::newRow("the server refuses") << true;
    }

    // Where the desktop shows no notification, the toast's own window shows it: the notice
    // is not lost. A server that comes later gets the next one.
    void fallsBackToItsOwnWindow() {
        QFETCH(bool, serverRuns);
        std::unique_ptr<MockService> server;
        if (serverRuns) {
            // The exception reaches the toast as an error reply. A running server that refuses
            // must lead to the same window as no server at all.
            server = notificationServer(QStringLiteral("raise dbus.exceptions.DBusException('too many', "
                                                       "name='org.freedesktop.DBus.Error.LimitsExceeded')"));
            QVERIFY2(server && server->isReady(), "the notification server did not start");
        }
        ShownToasts window;
        NotificationToast toast(&window);
        toast.show(QStringLiteral("Desktop tidied"), QStringLiteral("4 items moved to the archive"),
                   QStringLiteral("sparkles"), 2.5);
        QTRY_COMPARE(window.shown.size(), 1);
        QCOMPARE(window.shown[0].title, QStringLiteral("Desktop tidied"));
        QCOMPARE(window.shown[0].detail, QStringLiteral("4 items moved to the archive"));
        QCOMPARE(window.shown[0].symbol, QStringLiteral("sparkles"));
        QCOMPARE(window.shown[0].seconds, 2.5);
        // No notification is up, so there is no id that the next one could replace.
        QCOMPARE(toast.shownId(), 0u);
        // Shows that the server was asked, so the window came after its refusal and not in place
        // of the attempt.
        if (server)
            QTRY_COMPARE(notifications(*server).size(), 1);

        // The old mock has to give up the bus name before the next one can own it. In the row
        // without a server the pointer is null and this does nothing.
        server.reset();
        const std::unique_ptr<MockService> working = notificationServer();
        QVERIFY2(working && working->isReady(), "the notification server did not start");
        toast.show(QStringLiteral("Undone"), QStringLiteral("4 items back on the desktop"), QString(), 2);
        // The new mock starts counting again, so its first answer is 1.
        QTRY_COMPARE(toast.shownId(), 1u);
        QCOMPARE(notifications(*working).size(), 1);
        QCOMPARE(notifications(*working).constFirst().args[1].toUInt(), 0u);
        // Still the one from the failed attempt: the second notice went to the server alone.
        QCOMPARE(window.shown.size(), 1);
    }
};

SORVANEL_TEST_MAIN(NotificationToastTest)
#include "tst_NotificationToast.moc"
