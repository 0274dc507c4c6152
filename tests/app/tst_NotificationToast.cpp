// SPDX-License-Identifier: GPL-3.0-or-later
#include "MockService.h"
#include "NotificationToast.h"

#include <QtTest>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");

std::unique_ptr<MockService> notificationServer() {
    auto server = MockService::bare(MockService::Bus::Session, service,
                                    QStringLiteral("/org/freedesktop/Notifications"), service);
    // Each notification gets the next id, as a server numbers them.
    if (server->isReady() &&
        !server->addMethod(service, QStringLiteral("Notify"), QStringLiteral("susssasa{sv}i"),
                           QStringLiteral("u"),
                           QStringLiteral("self.count = getattr(self, 'count', 0) + 1; ret = self.count")))
        return nullptr;
    return server;
}

QList<MockService::Call> notifications(const MockService& server) {
    QList<MockService::Call> found;
    for (const MockService::Call& call : server.calls())
        if (call.method == QLatin1String("Notify"))
            found << call;
    return found;
}

} // namespace

class NotificationToastTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The same title and detail under the program's name and icon, for the toast's time;
    // the next one takes the place of the last.
    void showsAsADesktopNotification() {
        const std::unique_ptr<MockService> server = notificationServer();
        QVERIFY2(server && server->isReady(), "the notification server did not start");
        NotificationToast toast;
        toast.show(QStringLiteral("Desktop tidied"), QStringLiteral("4 items moved to the archive"),
                   QStringLiteral("sparkles"), 2.5);
        QTRY_COMPARE(notifications(*server).size(), 1);
        const QVariantList first = notifications(*server).constFirst().args;
        QCOMPARE(first.size(), 8);
        QCOMPARE(first[0].toString(), QStringLiteral("Sorvanel"));
        QCOMPARE(first[1].toUInt(), 0u);
        QCOMPARE(first[2].toString(), QStringLiteral("sorvanel"));
        QCOMPARE(first[3].toString(), QStringLiteral("Desktop tidied"));
        QCOMPARE(first[4].toString(), QStringLiteral("4 items moved to the archive"));
        QCOMPARE(first[7].toInt(), 2500);

        // Replaces the first once the server has numbered it.
        QTRY_COMPARE(toast.shownId(), 1u);
        toast.show(QStringLiteral("Undone"), QStringLiteral("4 items back on the desktop"), QString(), 2);
        QTRY_COMPARE(notifications(*server).size(), 2);
        const QVariantList second = notifications(*server).at(1).args;
        QCOMPARE(second[3].toString(), QStringLiteral("Undone"));
        QCOMPARE(second[1].toUInt(), 1u);
    }
};

SORVANEL_TEST_MAIN(NotificationToastTest)
#include "tst_NotificationToast.moc"
