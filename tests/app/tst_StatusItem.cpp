// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionBus.h"
#include "StatusItem.h"
#include "StatusNotifierItem.h"
#include "TestMain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

using Screens = QList<std::pair<QRect, qreal>>;
// Test columns carry their values in QVariant, which needs the type declared. The alias also keeps
// the comma inside std::pair from splitting the macro's argument.
Q_DECLARE_METATYPE(Screens)
Q_DECLARE_METATYPE(std::optional<QPoint>)

// The tray host's watcher, played by the test on its own connection.
class StatusItemTestWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

public:
    // Repeated registrations are kept, so the size shows whether the item registered exactly once.
    QStringList registered;

public Q_SLOTS:
    // The slot's name and its single string argument form the D-Bus method that items call; the
    // interface name comes from the class info above.
    void RegisterStatusNotifierItem(const QString& service) { registered << service; }
};

namespace {

// Calls a method and waits for the reply while the event loop runs. The item is served from this
// same thread, so a blocking call would keep it from ever answering. A timeout gives an empty
// message, whose missing arguments then read as empty values and fail the caller's comparisons.
QDBusMessage ask(const QString& service, const QString& path, const QString& interface, const QString& method,
                 const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
    const bool done = QTest::qWaitFor([&] { return pending.isFinished(); });
    return done ? pending.reply() : QDBusMessage();
}

} // namespace

class tst_StatusItem : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clickPoint_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QPoint>("sent");
        // Each screen is its geometry in Qt's coordinates with its scale factor.
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<std::optional<QPoint>>("expected");
        const Screens one{{QRect(0, 0, 1440, 900), 1.0}};
        // Two screens side by side, the right one at twice the density: Qt keeps its corner at
        // 1440 and halves what lies beyond.
        const Screens two{{QRect(0, 0, 1440, 900), 1.0}, {QRect(1440, 0, 1280, 800), 2.0}};
        QTest::newRow("GNOME") << "gnome-shell" << QPoint(1300, 12) << one
                               << std::optional<QPoint>(QPoint(1300, 12));
        QTest::newRow("Plasma") << "plasmashell" << QPoint(700, 880) << one
                                << std::optional<QPoint>(QPoint(700, 880));
        // The sent x, 3440, lies 2000 past the right screen's corner, giving 1440 + 2000 / 2 =
        // 2440, and y gives 30 / 2 = 15. In Qt's coordinates that screen ends at 2720, so the sent
        // point falls on it only when its size is scaled as well: 1440 + 1280 * 2 = 4000.
        QTest::newRow("dense screen") << "gnome-shell" << QPoint(1440 + 2000, 30) << two
                                      << std::optional<QPoint>(QPoint(1440 + 1000, 15));
        // The other screen's density must not touch a point on the plain one.
        QTest::newRow("plain screen beside a dense one")
            << "plasmashell" << QPoint(100, 50) << two << std::optional<QPoint>(QPoint(100, 50));
        // waybar sends the point within the icon; others are not known to send a global one.
        QTest::newRow("waybar") << "waybar" << QPoint(12, 10) << one << std::optional<QPoint>();
        // The same point as in the GNOME row: only the host's name makes the difference.
        QTest::newRow("xfce4-panel") << "panel-2-systray" << QPoint(1300, 12) << one
                                     << std::optional<QPoint>();
        QTest::newRow("unknown host") << "" << QPoint(1300, 12) << one << std::optional<QPoint>();
        // A known host is not enough: a point that no screen holds gives nothing, rather than
        // being moved to the nearest edge.
        QTest::newRow("off every screen")
            << "gnome-shell" << QPoint(5000, 12) << one << std::optional<QPoint>();
    }
    void clickPoint() {
        QFETCH(QString, host);
        QFETCH(QPoint, sent);
        QFETCH(Screens, screens);
        QFETCH(std::optional<QPoint>, expected);
        QCOMPARE(StatusItem::clickPoint(host, sent, screens), expected);
    }

    // The shell's item over D-Bus: registered with the watcher, its menu served, a host's
    // call reported as the click it stands for.
    void servedWhereAWatcherIs() {
        StatusItemTestWatcher watcher;
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The object comes before the name, so whoever sees the name appear can call it at once.
        // Both come before the item, which needs a watcher to be on the bus.
        QVERIFY(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        StatusItem item;
        QMenu menu;
        menu.addAction(QStringLiteral("Tidy Desktop Now"));
        // State and menu are set before show(), so a host that reads the item as soon as it
        // registers finds them complete.
        item.update(true, true, QStringLiteral("Keeping awake"));
        item.exportMenu(&menu);
        QVERIFY(item.overDBus());
        item.show();
        QTRY_COMPARE(watcher.registered.size(), 1);
        // The string the item registered with is used as the address for the calls below, as a
        // real host would use it.
        const QString service = watcher.registered[0];
        const QString itemPath = QString::fromLatin1(StatusNotifierItem::objectPath);

        const QDBusMessage all =
            ask(service, itemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("GetAll"), {QStringLiteral("org.kde.StatusNotifierItem")});
        const QVariantMap properties = qdbus_cast<QVariantMap>(all.arguments().value(0));
        QCOMPARE(properties.value(QStringLiteral("Title")).toString(), QStringLiteral("Sorvanel"));
        QCOMPARE(qdbus_cast<TrayToolTip>(properties.value(QStringLiteral("ToolTip"))).title,
                 QStringLiteral("Keeping awake"));
        // The eye at a few sizes, drawn today's way: no name to look up.
        QVERIFY(qdbus_cast<QList<TrayPixmap>>(properties.value(QStringLiteral("IconPixmap"))).size() >= 3);
        QVERIFY(properties.value(QStringLiteral("IconName")).toString().isEmpty());
        // The menu's path is read from the item, not assumed, so this also checks that the
        // property leads to a menu that answers.
        const QString menuPath = qdbus_cast<QDBusObjectPath>(properties.value(QStringLiteral("Menu"))).path();
        // Asks for everything below the root: parent 0, depth -1 for all levels, and an empty list
        // for all properties. The reply holds a revision number first and the layout second, hence
        // value(1) below.
        const QDBusMessage layout = ask(service, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                        QStringLiteral("GetLayout"), {0, -1, QStringList()});
        const auto root = qdbus_cast<DBusMenuLayout>(layout.arguments().value(1));
        QCOMPARE(root.children.size(), 1);
        // Children travel as variants, so each one has to be cast to a layout again.
        QCOMPARE(
            qdbus_cast<DBusMenuLayout>(root.children[0]).properties.value(QStringLiteral("label")).toString(),
            QStringLiteral("Tidy Desktop Now"));

        // Each ask() waits for its reply before the next call goes out, so the clicks arrive in
        // the order left, middle, right, and the indices below rely on that.
        QSignalSpy clicked(&item, &StatusItem::clicked);
        ask(service, itemPath, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"),
            {10, 10});
        ask(service, itemPath, QStringLiteral("org.kde.StatusNotifierItem"),
            QStringLiteral("SecondaryActivate"), {10, 10});
        ask(service, itemPath, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("ContextMenu"),
            {10, 10});
        QTRY_COMPARE(clicked.count(), 3);
        const auto button = [&](int i) { return clicked[i][0].value<std::optional<TrayClick>>()->button; };
        QCOMPARE(button(0), TrayButton::left);
        QCOMPARE(button(1), TrayButton::middle);
        QCOMPARE(button(2), TrayButton::right);
        // This test is no host known to send a global point.
        QVERIFY(!clicked[0][0].value<std::optional<TrayClick>>()->at);

        // Symbolic: the eye by name, for hosts that colour it.
        item.setIconStyle(StatusItem::IconStyle::symbolic);
        // The open eye follows from the first argument of the earlier update(), which was true;
        // changing the style alone must bring the name up to date.
        QCOMPARE(item.notifierItem()->iconName(), QStringLiteral("sorvanel-eye-open-symbolic"));
        // With false the name changes to the closed eye, while the symbolic style stays as set.
        item.update(false, true, QStringLiteral("Sorvanel"));
        QCOMPARE(item.notifierItem()->iconName(), QStringLiteral("sorvanel-eye-closed-symbolic"));
        // The default connection outlives this test, so the name would stay claimed if it were not
        // given back.
        bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    }
};

SORVANEL_TEST_MAIN(tst_StatusItem)
#include "tst_StatusItem.moc"
