// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionBus.h"
#include "StatusNotifierItem.h"
#include "TestMain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <sys/prctl.h>

namespace {

// The name serves three ways below: as the argument of GetAll, as the interface of the host's
// calls, and as the one to listen on for NewIcon.
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// The name this process has in /proc: the host the item sees when the test calls it.
QString ownProcessName() {
    QFile file(QStringLiteral("/proc/self/comm"));
    // The kernel ends this file with a newline, which trimmed() takes off, and keeps at most 15
    // characters of the name, so it can be shorter than the program's own. A file that cannot be
    // opened gives an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
}

// A call from the host's side. Asynchronous and waited for here: the item answers on this
// same thread.
QDBusMessage ask(const QString& service, const QString& interface, const QString& method,
                 const QVariantList& arguments = {}, QDBusConnection bus = QDBusConnection::sessionBus()) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QString::fromLatin1(StatusNotifierItem::objectPath), interface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending = bus.asyncCall(call);
    // qWaitFor runs the event loop while it polls, which lets the item take the call and answer; a
    // blocking call would hold up the very thread the answer has to come from. On a timeout the
    // caller gets an invalid message, which fails the tests' comparisons with ReplyMessage.
    const bool done = QTest::qWaitFor([&] { return pending.isFinished(); });
    return done ? pending.reply() : QDBusMessage();
}

// Asks for all properties at once, as a host does when it meets an item. A failed call gives an
// empty map, so a test that looks up a key then finds an invalid QVariant and fails on its
// comparison.
QVariantMap allProperties(const QString& service) {
    const QDBusMessage reply = ask(service, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("GetAll"), {itemInterface});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Only the outer map is decoded here. Structures and arrays inside it stay as QDBusArgument,
    // so tests cast ToolTip and IconPixmap once more.
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

} // namespace

// The tray host's watcher, played by the test on its own connection: it keeps who registered.
class SniTestWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

public:
    // The name the item asked to be known by, next to the unique name of the connection the call
    // came from. The two are equal when an item registers under its connection's name.
    struct Registration {
        QString service;
        QString sender;
    };
    // In order of arrival. Only init() clears it, so it lasts through a withdraw() and serve()
    // within one test, and the second registration is found at index 1.
    QList<Registration> registrations;

    bool serve() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The object goes up before the name: an item that reacts to the name's appearance calls
        // at once and must find the object there.
        return bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                  QDBusConnection::ExportAllSlots) &&
               bus.registerService(watcherService);
    }
    void withdraw() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The reverse of serve(): the name goes first, so nobody is led to a watcher whose object
        // is already gone.
        bus.unregisterService(watcherService);
        bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    }

public Q_SLOTS:
    // QtDBus fills in the trailing QDBusMessage itself and leaves it out of the exported
    // signature, so callers on the bus pass one string. For a received message, service() is the
    // sender's unique name.
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        registrations.append({service, message.service()});
    }
};

// Each test builds an item, attaches its spies, calls start() and waits for registered before it
// plays the host through ask(). The spies come before start() because a QSignalSpy counts only
// what is emitted after it is made. All waiting is done by running the event loop, since item,
// watcher and test share this thread.
class tst_StatusNotifierItem : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before each test function and each data row, and skips the test when the
    // check here fails. The watcher is therefore up before any item starts, and the list starts
    // empty.
    void init() {
        QVERIFY(m_watcher.serve());
        m_watcher.registrations.clear();
    }
    void cleanup() { m_watcher.withdraw(); }

    void registersUnderItsOwnNameAndNamesTheHost() {
        StatusNotifierItem item(QStringLiteral("sorvanel"));
        QSignalSpy found(&item, &StatusNotifierItem::hostFound);
        QSignalSpy registered(&item, &StatusNotifierItem::registered);
        item.start(SessionBus::connection());
        QTRY_COMPARE(registered.count(), 1);
        QCOMPARE(m_watcher.registrations.size(), 1);
        QCOMPARE(m_watcher.registrations[0].service, item.serviceName());
        QCOMPARE(m_watcher.registrations[0].sender, SessionBus::connection().baseService());
        QVERIFY(item.serviceName().startsWith(QStringLiteral("org.kde.StatusNotifierItem-")));
        // The name it gave is its own on the bus.
        QCOMPARE(QDBusConnection::sessionBus().interface()->serviceOwner(item.serviceName()).value(),
                 SessionBus::connection().baseService());
        // The host was named before the watcher heard of the item.
        QCOMPARE(found.count(), 1);
        // The watcher lives in this process, so the host's name has to be the test's own.
        QCOMPARE(found[0][0].toString(), ownProcessName());
        QCOMPARE(item.watcherHost(), ownProcessName());
    }

    // GNOME Shell's extension loses a race over an item's well-known name: there the item
    // registers under its connection's name and lets the well-known one go.
    void underGnomeShellByItsConnectionsName() {
        // PR_GET_NAME writes up to 16 bytes, the closing null included.
        char before[16] = {};
        QCOMPARE(prctl(PR_GET_NAME, before), 0);
        QCOMPARE(prctl(PR_SET_NAME, "gnome-shell"), 0); // the watcher's process, as the item reads it
        StatusNotifierItem item(QStringLiteral("sorvanel"));
        QSignalSpy registered(&item, &StatusNotifierItem::registered);
        item.start(SessionBus::connection());
        // No QTRY macro here: on failure it would return from the function before the old name is
        // put back, and the later tests would run as gnome-shell. The result is kept and checked
        // after the name is restored.
        const bool done = QTest::qWaitFor([&] { return registered.count() == 1; });
        prctl(PR_SET_NAME, before);
        QVERIFY(done);
        QCOMPARE(item.watcherHost(), QStringLiteral("gnome-shell"));
        QCOMPARE(m_watcher.registrations.size(), 1);
        QCOMPARE(m_watcher.registrations[0].service, SessionBus::connection().baseService());
        QCOMPARE(item.serviceName(), SessionBus::connection().baseService());
        // Polled, since the bus may still list the name for a moment after the item has
        // registered. The whole list is searched by the common prefix, because serviceName() no
        // longer tells which name was given up.
        QTRY_VERIFY(QDBusConnection::sessionBus()
                        .interface()
                        ->registeredServiceNames()
                        .value()
                        .filter(QStringLiteral("org.kde.StatusNotifierItem-"))
                        .isEmpty());
        // The item still has to answer when it is reached by the connection's unique name alone.
        QCOMPARE(allProperties(item.serviceName()).value(QStringLiteral("Id")),
                 QVariant(QStringLiteral("sorvanel")));
    }

    // The row's name is also the property's key. Each row gets an item of its own, so a wrong
    // value in one does not hide the others.
    void properties_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("Category") << "Category" << QVariant(QStringLiteral("ApplicationStatus"));
        QTest::newRow("Id") << "Id" << QVariant(QStringLiteral("sorvanel"));
        QTest::newRow("Title") << "Title" << QVariant(QStringLiteral("Sorvanel"));
        QTest::newRow("Status") << "Status" << QVariant(QStringLiteral("Active"));
        QTest::newRow("WindowId") << "WindowId" << QVariant(0);
        QTest::newRow("ItemIsMenu") << "ItemIsMenu" << QVariant(false);
        QTest::newRow("IconName") << "IconName" << QVariant(QStringLiteral("sorvanel-eye-open-symbolic"));
        QTest::newRow("IconThemePath") << "IconThemePath" << QVariant(QStringLiteral("/usr/share/icons"));
    }
    void properties() {
        QFETCH(QString, name);
        QFETCH(QVariant, expected);
        StatusNotifierItem item(QStringLiteral("sorvanel"));
        // Set before start(), so the values are in place when the first host asks.
        item.setTitle(QStringLiteral("Sorvanel"));
        item.setIconName(QStringLiteral("sorvanel-eye-open-symbolic"), QStringLiteral("/usr/share/icons"));
        QSignalSpy registered(&item, &StatusNotifierItem::registered);
        item.start(SessionBus::connection());
        QTRY_COMPARE(registered.count(), 1);
        const QVariantMap all = allProperties(item.serviceName());
        // A missing key is told apart from a wrong value here, and the message lists the keys that
        // did come.
        QVERIFY2(all.contains(name), qPrintable(QStringList(all.keys()).join(QLatin1Char(' '))));
        QCOMPARE(all.value(name), expected);
    }

    void menuPathAndToolTip() {
        StatusNotifierItem item(QStringLiteral("sorvanel"));
        QSignalSpy registered(&item, &StatusNotifierItem::registered);
        item.start(SessionBus::connection());
        QTRY_COMPARE(registered.count(), 1);
        // No menu is the protocol's own path for none.
        QCOMPARE(qdbus_cast<QDBusObjectPath>(allProperties(item.serviceName()).value(QStringLiteral("Menu")))
                     .path(),
                 QStringLiteral("/NO_DBUSMENU"));
        // Both are set after registration: a host that asks again must get the new values, so the
        // properties are fetched afresh below.
        item.setMenuPath(QStringLiteral("/MenuBar"));
        item.setToolTip(QStringLiteral("Keep Awake is on"), QStringLiteral("until 18:00"));
        const QVariantMap all = allProperties(item.serviceName());
        QCOMPARE(qdbus_cast<QDBusObjectPath>(all.value(QStringLiteral("Menu"))).path(),
                 QStringLiteral("/MenuBar"));
        const TrayToolTip tip = qdbus_cast<TrayToolTip>(all.value(QStringLiteral("ToolTip")));
        QCOMPARE(tip.title, QStringLiteral("Keep Awake is on"));
        QCOMPARE(tip.text, QStringLiteral("until 18:00"));
    }

    void pixmapsInNetworkOrderAndNewIcon() {
        StatusNotifierItem item(QStringLiteral("sorvanel"));
        QSignalSpy registered(&item, &StatusNotifierItem::registered);
        item.start(SessionBus::connection());
        QTRY_COMPARE(registered.count(), 1);
        // The bus signal is relayed to this class's own newIcon(), and the spy counts that. The
        // subscription has to stand before setIconPixmaps(), or the signal would go by unheard.
        QSignalSpy newIcon(this, SIGNAL(newIcon()));
        QVERIFY(QDBusConnection::sessionBus().connect(
            item.serviceName(), QString::fromLatin1(StatusNotifierItem::objectPath), itemInterface,
            QStringLiteral("NewIcon"), this, SIGNAL(newIcon())));
        // Alpha in the top byte, as QImage keeps ARGB32 on any machine.
        const TrayPixmap small = StatusNotifierItem::pixmapOf(2, 1, {0x44112233, 0xffaabbcc});
        const TrayPixmap large = StatusNotifierItem::pixmapOf(4, 3, QList<quint32>(12, 0));
        // Fewer pixels than the size says: no more is read than there is.
        QCOMPARE(StatusNotifierItem::pixmapOf(4, 4, {1, 2}).argb.size(), 8);
        item.setIconPixmaps({small, large});
        // One signal for the whole set, not one for each size.
        QTRY_COMPARE(newIcon.count(), 1);
        const auto pixmaps = qdbus_cast<QList<TrayPixmap>>(
            allProperties(item.serviceName()).value(QStringLiteral("IconPixmap")));
        QCOMPARE(pixmaps.size(), 2);
        QCOMPARE(pixmaps[0].width, 2);
        QCOMPARE(pixmaps[0].height, 1);
        QCOMPARE(pixmaps[0].argb, QByteArray::fromHex("44112233ffaabbcc"));
        QCOMPARE(pixmaps[1].width, 4);
        // Width times height times four bytes a pixel: 48.
        QCOMPARE(pixmaps[1].argb.size(), 4 * 3 * 4);
    }

    // The expected request travels as an int, the column's type, and calls() casts the received
    // one to match.
    void calls_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("request");
        QTest::newRow("Activate") << "Activate" << int(StatusNotifierItem::Request::activate);
        QTest::newRow("SecondaryActivate")
            << "SecondaryActivate" << int(StatusNotifierItem::Request::secondaryActivate);
        QTest::newRow("ContextMenu") << "ContextMenu" << int(StatusNotifierItem::Request::contextMenu);
    }
    void calls() {
        QFETCH(QString, method);
        QFETCH(int, request);
        StatusNotifierItem item(QStringLiteral("sorvanel"));
        QSignalSpy registered(&item, &StatusNotifierItem::registered);
        QSignalSpy called(&item, &StatusNotifierItem::called);
        item.start(SessionBus::connection());
        QTRY_COMPARE(registered.count(), 1);
        const QString service = item.serviceName();
        // A host other than the watcher's connection, which the item has not met yet.
        const QDBusConnection host =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tst-sni-host"));
        QVERIFY(host.isConnected());
        QCOMPARE(ask(service, itemInterface, QStringLiteral("ProvideXdgActivationToken"),
                     {QStringLiteral("token-1")}, host)
                     .type(),
                 QDBusMessage::ReplyMessage);
        // Both calls are sent before the signals are looked at. ask() waits for each reply, so the
        // first call is answered before the second goes out.
        QCOMPARE(ask(service, itemInterface, method, {1200, 12}, host).type(), QDBusMessage::ReplyMessage);
        // The token goes with the one call that followed it.
        QCOMPARE(ask(service, itemInterface, method, {-3, 40}, host).type(), QDBusMessage::ReplyMessage);
        // Waited for, because a reply does not prove that the signal has been emitted too.
        QTRY_COMPARE(called.count(), 2);
        // connectToBus() hands back an existing connection for a name in use. Dropping the name
        // lets the next row get a new one, again unknown to the item.
        QDBusConnection::disconnectFromBus(QStringLiteral("tst-sni-host"));
        const auto first = called[0][0].value<StatusNotifierItem::Call>();
        const auto second = called[1][0].value<StatusNotifierItem::Call>();
        QCOMPARE(int(first.request), request);
        QCOMPARE(first.at, QPoint(1200, 12));
        QCOMPARE(first.host, ownProcessName());
        QCOMPARE(first.activationToken, QStringLiteral("token-1"));
        QCOMPARE(int(second.request), request);
        // Coordinates are signed: a screen left of the main one gives negative values.
        QCOMPARE(second.at, QPoint(-3, 40));
        QCOMPARE(second.host, ownProcessName());
        QVERIFY(second.activationToken.isEmpty());
    }

    void scrollIsAnsweredAndIgnored() {
        StatusNotifierItem item(QStringLiteral("sorvanel"));
        QSignalSpy registered(&item, &StatusNotifierItem::registered);
        QSignalSpy called(&item, &StatusNotifierItem::called);
        item.start(SessionBus::connection());
        QTRY_COMPARE(registered.count(), 1);
        // Scroll carries a distance and a direction instead of a point. It needs a reply like any
        // other call, or the host would wait for its timeout.
        QCOMPARE(ask(item.serviceName(), itemInterface, QStringLiteral("Scroll"),
                     {120, QStringLiteral("vertical")})
                     .type(),
                 QDBusMessage::ReplyMessage);
        // A call after it comes through alone: the scroll reported nothing.
        QCOMPARE(ask(item.serviceName(), itemInterface, QStringLiteral("Activate"), {0, 0}).type(),
                 QDBusMessage::ReplyMessage);
        QTRY_COMPARE(called.count(), 1);
        // The count alone could be met by a reported scroll while the second signal was still on
        // its way; the request shows which call it was.
        QCOMPARE(int(called[0][0].value<StatusNotifierItem::Call>().request),
                 int(StatusNotifierItem::Request::activate));
    }

    void registersAgainWhenTheWatcherComesBack() {
        StatusNotifierItem item(QStringLiteral("sorvanel"));
        QSignalSpy registered(&item, &StatusNotifierItem::registered);
        item.start(SessionBus::connection());
        QTRY_COMPARE(registered.count(), 1);
        m_watcher.withdraw();
        // The item must have noticed the loss before the watcher returns, so that the return is
        // seen as a new arrival.
        QTRY_VERIFY(!item.isRegistered());
        QVERIFY(m_watcher.serve());
        QTRY_COMPARE(registered.count(), 2);
        // Two in all: the first from before the withdrawal, the second from after it.
        QCOMPARE(m_watcher.registrations.size(), 2);
        QCOMPARE(m_watcher.registrations[1].service, item.serviceName());
    }

    void registersOnceAWatcherAppears() {
        // init() has already put the watcher up, so it is taken down before the item starts.
        m_watcher.withdraw();
        StatusNotifierItem item(QStringLiteral("sorvanel"));
        QSignalSpy registered(&item, &StatusNotifierItem::registered);
        item.start(SessionBus::connection());
        // The item has its name on the bus and waits for a watcher.
        QTRY_VERIFY(
            QDBusConnection::sessionBus().interface()->isServiceRegistered(item.serviceName()).value());
        QCOMPARE(registered.count(), 0);
        QVERIFY(m_watcher.serve());
        QTRY_COMPARE(registered.count(), 1);
        // The late watcher hears of the item once, not once for the start and again for its own
        // arrival.
        QCOMPARE(m_watcher.registrations.size(), 1);
    }

    void registersAgainOnANewConnection() {
        StatusNotifierItem item(QStringLiteral("sorvanel"));
        QSignalSpy registered(&item, &StatusNotifierItem::registered);
        item.start(SessionBus::connection());
        QTRY_COMPARE(registered.count(), 1);
        // As after the bus came back: another connection, the item served there afresh.
        QDBusConnection other =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tst-sni-other"));
        QVERIFY(other.isConnected());
        // The same item is started a second time, with no stop in between.
        item.start(other);
        QTRY_COMPARE(registered.count(), 2);
        QCOMPARE(m_watcher.registrations.size(), 2);
        // The sender tells the two registrations apart, as each connection has its own unique
        // name.
        QCOMPARE(m_watcher.registrations[1].sender, other.baseService());
        // Whichever name it registered under leads to the new connection.
        const QString service = m_watcher.registrations[1].service;
        // This holds for either kind of name: the bus gives a unique name as its own owner.
        QCOMPARE(QDBusConnection::sessionBus().interface()->serviceOwner(service).value(),
                 other.baseService());
        QCOMPARE(allProperties(service).value(QStringLiteral("Id")), QVariant(QStringLiteral("sorvanel")));
        QDBusConnection::disconnectFromBus(QStringLiteral("tst-sni-other"));
    }

Q_SIGNALS:
    // Never emitted by hand; the D-Bus connection made in pixmapsInNetworkOrderAndNewIcon()
    // triggers it.
    void newIcon();

private:
    // One watcher for all tests, since QtTest runs them on a single object; init() and cleanup()
    // reset it between them.
    SniTestWatcher m_watcher;
};

// Sets up a QCoreApplication, enough for the event loop that D-Bus and the waits depend on.
SORVANEL_TEST_GUILESS_MAIN(tst_StatusNotifierItem)
#include "tst_StatusNotifierItem.moc"
