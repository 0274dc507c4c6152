// SPDX-License-Identifier: GPL-3.0-or-later
#include "DBusMenuExporter.h"
#include "SessionBus.h"
#include "TestMain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Plays the tray host that reads a DBusMenuExporter's menu over D-Bus. Before each test or table
// row a fresh exporter is published at one path and filled with a sample of five top-level
// entries. The tests then send com.canonical.dbusmenu calls from the default session connection,
// run the event loop until the reply is in, and compare layouts, properties, errors and emitted
// signals. Exporter and caller share one thread, so a blocking call to the menu would never get
// its answer.
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString menuPath = QStringLiteral("/MenuBar");

// The other fields keep TrayMenuEntry's defaults, which the "plain" row expects to yield no
// property but the label.
TrayMenuEntry entry(int id, const QString& label) {
    TrayMenuEntry made;
    made.id = id;
    made.label = label;
    return made;
}

// A menu like the program's: a disabled line, a check, a submenu, a separator.
std::vector<TrayMenuEntry> sample() {
    // Both order and ids matter to the tests. The top level holds ids 1, 2, 3, 6 and 7 at indexes
    // 0 to 4, while 4 and 5 sit inside entry 3, so a new or moved entry shifts the rows that pick
    // by index.
    TrayMenuEntry header = entry(1, QStringLiteral("Keep Awake is off"));
    header.enabled = false;
    TrayMenuEntry login = entry(2, QStringLiteral("Open at &Login"));
    login.checkable = true;
    login.checked = true;
    TrayMenuEntry lengths = entry(3, QStringLiteral("Keep Awake For"));
    lengths.iconName = QStringLiteral("clock");
    lengths.children = {entry(4, QStringLiteral("5 minutes")), entry(5, QStringLiteral("1 hour"))};
    TrayMenuEntry line;
    line.id = 6;
    line.separator = true;
    return {header, login, lengths, line, entry(7, QStringLiteral("Quit"))};
}

// The host's side, on a connection of the test's own; waited for here, as the menu answers on
// this same thread.
QDBusMessage ask(const QString& method, const QVariantList& arguments) {
    // The call goes to the unique name of the connection the menu is published on, so no
    // well-known name has to be registered first.
    QDBusMessage call = QDBusMessage::createMethodCall(SessionBus::connection().baseService(), menuPath,
                                                       menuInterface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
    // Handles events while it waits, which is when the exporter gets to serve the call. After the
    // default five seconds an empty message is returned; its type is neither a reply nor an error,
    // so a check for either one fails.
    const bool done = QTest::qWaitFor([&] { return pending.isFinished(); });
    return done ? pending.reply() : QDBusMessage();
}

// GetLayout answers with the revision and then the layout, hence the two arguments. An error or an
// empty message gives a default layout instead of an access out of range.
DBusMenuLayout layoutOf(const QDBusMessage& reply) {
    return reply.arguments().size() == 2 ? qdbus_cast<DBusMenuLayout>(reply.arguments().at(1))
                                         : DBusMenuLayout{};
}

// Children travel as variants, as a D-Bus signature can't describe a type that contains itself, so
// each level is unpacked on its own. The index counts from 0 and has to be in range.
DBusMenuLayout child(const DBusMenuLayout& layout, int index) {
    return qdbus_cast<DBusMenuLayout>(layout.children.at(index));
}

} // namespace

// QtTest runs the private slots: one ending in _data fills the table for its namesake, and init()
// and cleanup() frame every row. The class also has a signal of its own, which receives the
// exporter's D-Bus signal in aboutToShowRefills().
class tst_DBusMenuExporter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new exporter each time keeps entries and revision from leaking into the next test. If
    // publishing fails, QtTest skips the test body, as the failed check sits in init().
    void init() {
        m_menu = std::make_unique<DBusMenuExporter>();
        QVERIFY(m_menu->publish(SessionBus::connection(), menuPath));
        m_menu->setEntries(sample());
    }
    // Destroying the exporter also ends the connection made in aboutToShowRefills(), whose lambda
    // refers to local variables of a test that has returned.
    void cleanup() { m_menu.reset(); }

    // Properties at their default are left out of what is sent: "enabled" shows up for the
    // disabled entry alone, and the separator has nothing but its type. The index is a position in
    // sample(), not an id.
    void properties_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("disabled") << 0
                                  << QVariantMap{{u"label"_s, u"Keep Awake is off"_s}, {u"enabled"_s, false}};
        // The access key's "&" becomes the host's "_".
        QTest::newRow("checked") << 1
                                 << QVariantMap{{u"label"_s, u"Open at _Login"_s},
                                                {u"toggle-type"_s, u"checkmark"_s},
                                                {u"toggle-state"_s, 1}};
        QTest::newRow("submenu") << 2
                                 << QVariantMap{{u"label"_s, u"Keep Awake For"_s},
                                                {u"icon-name"_s, u"clock"_s},
                                                {u"children-display"_s, u"submenu"_s}};
        QTest::newRow("separator") << 3 << QVariantMap{{u"type"_s, u"separator"_s}};
        QTest::newRow("plain") << 4 << QVariantMap{{u"label"_s, u"Quit"_s}};
    }
    void properties() {
        QFETCH(int, index);
        QFETCH(QVariantMap, expected);
        // Parent 0 is the menu itself, depth -1 sets no limit, and the empty list asks for all
        // properties.
        const QDBusMessage reply = ask(QStringLiteral("GetLayout"), {0, -1, QStringList()});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const DBusMenuLayout root = layoutOf(reply);
        QCOMPARE(root.id, 0);
        QCOMPARE(root.children.size(), 5);
        const DBusMenuLayout item = child(root, index);
        // Takes the expected id from a second copy of the sample: index 3, the separator, gives id
        // 6.
        QCOMPARE(item.id, int(sample()[std::size_t(index)].id));
        // Compares the whole map, so a property too many fails just as a missing one does.
        QCOMPARE(item.properties, expected);
    }

    // In the host's syntax "_" marks the access key, so a literal underscore has to be doubled.
    // "&&" stands for one plain ampersand and must not turn into a mark, while a lone "&" is
    // converted even with no letter after it.
    void labels_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("sent");
        QTest::newRow("access key") << "&Quit"
                                    << "_Quit";
        QTest::newRow("ampersand") << "Tidy && Undo"
                                   << "Tidy & Undo";
        QTest::newRow("underscore") << "snake_case"
                                    << "snake__case";
        QTest::newRow("key at the end") << "Open&"
                                        << "Open_";
    }
    void labels() {
        QFETCH(QString, label);
        QFETCH(QString, sent);
        // Replaces the sample, so id 1 is now the entry with the row's label and no longer the
        // disabled header.
        m_menu->setEntries({entry(1, label)});
        const QDBusMessage reply = ask(QStringLiteral("GetProperty"), {1, QStringLiteral("label")});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(qdbus_cast<QDBusVariant>(reply.arguments().at(0)).variant().toString(), sent);
    }

    void depthAndParent() {
        // The submenu alone, its children without theirs.
        const DBusMenuLayout lengths = layoutOf(ask(QStringLiteral("GetLayout"), {3, 1, QStringList()}));
        QCOMPARE(lengths.id, 3);
        QCOMPARE(lengths.children.size(), 2);
        // Entry 3 holds ids 4 and 5 in that order, so index 1 is id 5.
        QCOMPARE(child(lengths, 1).id, 5);
        // Depth 0: the menu itself, no children; only the properties asked for.
        const DBusMenuLayout root = layoutOf(ask(QStringLiteral("GetLayout"), {0, 0, QStringList()}));
        QVERIFY(root.children.isEmpty());
        const DBusMenuLayout labels =
            layoutOf(ask(QStringLiteral("GetLayout"), {0, 1, QStringList{QStringLiteral("label")}}));
        // This entry also has toggle-type and toggle-state; the name list keeps them out.
        QCOMPARE(child(labels, 1).properties, (QVariantMap{{u"label"_s, u"Open at _Login"_s}}));
        // The separator has no label, so it comes back with an empty map and not with an empty
        // label.
        QVERIFY(child(labels, 3).properties.isEmpty());
        // An entry that is not there is an error, not an empty answer.
        QCOMPARE(ask(QStringLiteral("GetLayout"), {99, -1, QStringList()}).type(),
                 QDBusMessage::ErrorMessage);
    }

    // Unlike GetLayout, this call passes over an unknown id without an error. Known ones come in
    // the order asked for, each with those of the named properties it has: entry 7 can't be
    // checked, so it has no toggle-state.
    void groupProperties() {
        // fromValue() keeps the ids a QList<int>, sent as an array of ints. A QVariantList would
        // go out as an array of variants, which is not the type the method takes.
        const QDBusMessage reply =
            ask(QStringLiteral("GetGroupProperties"),
                {QVariant::fromValue(QList<int>{2, 99, 7}),
                 QStringList{QStringLiteral("toggle-state"), QStringLiteral("label")}});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const auto items = qdbus_cast<QList<DBusMenuItem>>(reply.arguments().at(0));
        QCOMPARE(items.size(), 2); // the unknown one left out
        QCOMPARE(items[0].id, 2);
        QCOMPARE(items[0].properties,
                 (QVariantMap{{u"label"_s, u"Open at _Login"_s}, {u"toggle-state"_s, 1}}));
        QCOMPARE(items[1].id, 7);
        QCOMPARE(items[1].properties, (QVariantMap{{u"label"_s, u"Quit"_s}}));
    }

    // AboutToShow gives the program a chance to refill the menu while the host waits: the exporter
    // emits aboutToShow, a slot may call setEntries() within it, and the reply says whether the
    // layout has changed.
    void aboutToShowRefills() {
        // A spy can't listen on the bus itself, so the D-Bus signal is connected to this object's
        // layoutUpdated, which the spy records.
        QSignalSpy updated(this, SIGNAL(layoutUpdated(uint, int)));
        QVERIFY(QDBusConnection::sessionBus().connect(SessionBus::connection().baseService(), menuPath,
                                                      menuInterface, QStringLiteral("LayoutUpdated"), this,
                                                      SIGNAL(layoutUpdated(uint, int))));
        int asked = -1;
        bool change = false;
        connect(m_menu.get(), &DBusMenuExporter::aboutToShow, this, [&](int id) {
            asked = id;
            if (change)
                m_menu->setEntries({entry(1, QStringLiteral("Keeping awake"))});
        });
        // Nothing changed: no update needed.
        QDBusMessage reply = ask(QStringLiteral("AboutToShow"), {3});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(asked, 3);
        QCOMPARE(reply.arguments().at(0).toBool(), false);
        // Refilled within the call: the host hears it needs the new layout, and reads it.
        const uint before = m_menu->revision();
        change = true;
        reply = ask(QStringLiteral("AboutToShow"), {0});
        QCOMPARE(asked, 0);
        QCOMPARE(reply.arguments().at(0).toBool(), true);
        // The signal is delivered by the event loop and need not have arrived together with the
        // reply.
        QTRY_COMPARE(updated.count(), 1);
        // One refill raises the revision by one. The signal and the next GetLayout have to give
        // the same number, as it is how a host matches an update with a layout.
        QCOMPARE(updated[0][0].toUInt(), before + 1);
        const QDBusMessage layout = ask(QStringLiteral("GetLayout"), {0, -1, QStringList()});
        QCOMPARE(layout.arguments().at(0).toUInt(), before + 1);
        QCOMPARE(child(layoutOf(layout), 0).properties.value(u"label"_s).toString(),
                 QStringLiteral("Keeping awake"));
        QCOMPARE(ask(QStringLiteral("AboutToShow"), {99}).type(), QDBusMessage::ErrorMessage);
    }

    // "clicked" ends in triggered and "opened" in opened, each with the entry's id, while
    // "hovered" ends in no choice. The final count covers the whole test: 7 from the single call
    // and 5 from the group, so hovering over 4 and clicking on 99 and 98 must have added nothing.
    void events() {
        QSignalSpy triggered(m_menu.get(), &DBusMenuExporter::triggered);
        QSignalSpy opened(m_menu.get(), &DBusMenuExporter::opened);
        // The method takes an id, a type, a variant and an unsigned timestamp. The variant's
        // content plays no part in the checks, but it has to be there, and the 0u in the calls has
        // to stay unsigned to match the signature.
        const QVariant data = QVariant::fromValue(QDBusVariant(0));
        // The host shows the menu: no choice, but told (an open panel then gives way).
        QCOMPARE(ask(QStringLiteral("Event"), {0, QStringLiteral("opened"), data, 0u}).type(),
                 QDBusMessage::ReplyMessage);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened[0][0].toInt(), 0);
        QCOMPARE(triggered.count(), 0);
        QCOMPARE(ask(QStringLiteral("Event"), {7, QStringLiteral("clicked"), data, 0u}).type(),
                 QDBusMessage::ReplyMessage);
        // Hovering is no choice; an unknown entry is an error.
        QCOMPARE(ask(QStringLiteral("Event"), {4, QStringLiteral("hovered"), data, 0u}).type(),
                 QDBusMessage::ReplyMessage);
        QCOMPARE(ask(QStringLiteral("Event"), {99, QStringLiteral("clicked"), data, 0u}).type(),
                 QDBusMessage::ErrorMessage);
        // Several at once, as GTK's hosts send them: the unknown ones come back.
        QList<DBusMenuEvent> group{{5, QStringLiteral("clicked"), QDBusVariant(0), 0},
                                   {98, QStringLiteral("clicked"), QDBusVariant(0), 0}};
        const QDBusMessage reply = ask(QStringLiteral("EventGroup"), {QVariant::fromValue(group)});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // One unknown id doesn't fail the group: 98 is handed back and the click on 5 still goes
        // through.
        QCOMPARE(qdbus_cast<QList<int>>(reply.arguments().at(0)), QList<int>{98});
        QCOMPARE(triggered.count(), 2);
        QCOMPARE(triggered[0][0].toInt(), 7);
        QCOMPARE(triggered[1][0].toInt(), 5);
    }

Q_SIGNALS:
    // Emitted through the bus connection made in aboutToShowRefills(), not by a call here. Its
    // parameter types have to match those of the D-Bus signal, or nothing is delivered.
    void layoutUpdated(uint revision, int parent);

private:
    std::unique_ptr<DBusMenuExporter> m_menu;
};

SORVANEL_TEST_GUILESS_MAIN(tst_DBusMenuExporter)
#include "tst_DBusMenuExporter.moc"
