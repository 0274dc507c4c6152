// SPDX-License-Identifier: GPL-3.0-or-later
#include "DBusMenuExporter.h"
#include "ExportedMenu.h"
#include "TestMain.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Looks through one level only, by exact label, and returns the first match. Submenu entries lie
// in children and are not searched. The pointer leads into the given vector, so it must not be
// kept once the exporter rebuilds its entries.
const TrayMenuEntry* byLabel(const std::vector<TrayMenuEntry>& entries, const QString& label) {
    for (const TrayMenuEntry& entry : entries)
        if (entry.label == label)
            return &entry;
    return nullptr;
}

} // namespace

// Each test puts an ExportedMenu between a real QMenu and a DBusMenuExporter, then plays the host
// by calling prepare() and handleEvent() directly. Menu changes are read back from entries(), and
// the host's choices are observed as QAction signals.
class tst_ExportedMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entriesAsTheMenuHasThem() {
        QMenu menu;
        menu.addAction(QStringLiteral("Keep Awake is off"))->setEnabled(false);
        QAction* login = menu.addAction(QStringLiteral("Open at &Login"));
        login->setCheckable(true);
        login->setChecked(true);
        QMenu* lengths = menu.addMenu(QStringLiteral("Keep Awake For"));
        // A QActionGroup is exclusive unless told otherwise, and that is what makes the lengths
        // exclusive entries. "Open at Login" is checkable but in no group, so it must come out as
        // not exclusive.
        auto* group = new QActionGroup(lengths);
        for (const QString& length : {QStringLiteral("5 minutes"), QStringLiteral("1 hour")}) {
            QAction* action = lengths->addAction(length);
            action->setCheckable(true);
            group->addAction(action);
        }
        menu.addSeparator();
        // A pixmap painted in memory gives the icon no theme name to send, which leaves image data
        // as the way to carry it.
        QPixmap square(16, 16);
        square.fill(Qt::red);
        menu.addAction(QIcon(square), QStringLiteral("Quit"));
        DBusMenuExporter exporter;
        ExportedMenu exported(menu, exporter);
        const std::vector<TrayMenuEntry>& entries = exporter.entries();
        // Five at the top level: the status line, the login item, the submenu, the separator and
        // Quit. The two lengths count only as children of the submenu.
        QCOMPARE(entries.size(), std::size_t(5));
        QVERIFY(!entries[0].enabled);
        QVERIFY(entries[1].checkable && entries[1].checked && !entries[1].exclusive);
        QCOMPARE(entries[1].label, QStringLiteral("Open at &Login"));
        QCOMPARE(entries[2].children.size(), std::size_t(2));
        QVERIFY(entries[2].children[1].exclusive);
        QVERIFY(entries[3].separator);
        // A drawn icon goes as an image.
        QVERIFY(entries[4].iconPng.startsWith("\x89PNG"));
        // Every entry has an id of its own.
        QList<int> ids;
        for (const TrayMenuEntry& entry : entries)
            ids << entry.id;
        for (const TrayMenuEntry& entry : entries[2].children)
            ids << entry.id;
        // The set drops duplicates, so equal sizes mean that all seven ids, five on top and two in
        // the submenu, differ.
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), ids.size());
        // Id 0 is the root of the whole menu in the dbusmenu protocol, so no entry may use it.
        QVERIFY(!ids.contains(0));
    }

    void refilledWhenTheHostIsAboutToShowIt() {
        QMenu menu;
        int fills = 0;
        // Builds the menu afresh on each call: the first leaves "Keep Awake", later ones "Let Mac
        // Sleep". The label therefore shows which fill the exporter has read.
        const auto fill = [&] {
            menu.clear();
            menu.addAction(fills == 0 ? QStringLiteral("Keep Awake") : QStringLiteral("Let Mac Sleep"));
            ++fills;
        };
        // Fills once by hand so that there is something to export. The count of 2 further down
        // then means that prepare() caused exactly one more fill.
        fill();
        connect(&menu, &QMenu::aboutToShow, &menu, fill);
        DBusMenuExporter exporter;
        ExportedMenu exported(menu, exporter);
        QVERIFY(byLabel(exporter.entries(), QStringLiteral("Keep Awake")));
        // Within the host's call, so that its answer says the layout changed.
        QVERIFY(exporter.prepare(0));
        QCOMPARE(fills, 2);
        QVERIFY(byLabel(exporter.entries(), QStringLiteral("Let Mac Sleep")));
    }

    void followsChangesMadeOutsideTheHost() {
        QMenu menu;
        QAction* tidy = menu.addAction(QStringLiteral("Tidy Desktop Now"));
        DBusMenuExporter exporter;
        ExportedMenu exported(menu, exporter);
        // The spy starts after the export, so that signals sent while it was set up are not
        // counted.
        QSignalSpy updated(&exporter, &DBusMenuExporter::layoutUpdated);
        tidy->setEnabled(false);
        menu.addAction(QStringLiteral("Undo Last Tidy"));
        // Both changes reach the host as one layout.
        QTRY_COMPARE(updated.count(), 1);
        QCOMPARE(exporter.entries().size(), std::size_t(2));
        QVERIFY(!exporter.entries()[0].enabled);
    }

    void theHostsChoiceTriggersTheEntryAfterItsCall() {
        QMenu menu;
        QAction* quit = menu.addAction(QStringLiteral("Quit"));
        QAction* off = menu.addAction(QStringLiteral("Off"));
        off->setEnabled(false);
        DBusMenuExporter exporter;
        ExportedMenu exported(menu, exporter);
        QSignalSpy triggered(quit, &QAction::triggered);
        QSignalSpy offTriggered(off, &QAction::triggered);
        // True means that the id was known and the event accepted, not that the action has run.
        // The disabled entry on the next line is accepted in the same way.
        QVERIFY(exporter.handleEvent(exporter.entries()[0].id, QStringLiteral("clicked")));
        QVERIFY(exporter.handleEvent(exporter.entries()[1].id, QStringLiteral("clicked")));
        QCOMPARE(triggered.count(), 0); // not under the host's call
        // The trigger is delivered from the event loop, which QTRY_COMPARE runs while it waits. By
        // then a trigger for the disabled entry would have had its chance to show too.
        QTRY_COMPARE(triggered.count(), 1);
        // A disabled entry does nothing, whatever the host says.
        QCOMPARE(offTriggered.count(), 0);
        // An entry gone since the host read the menu is not some other entry now.
        const int gone = exporter.entries()[0].id;
        menu.clear();
        menu.addAction(QStringLiteral("New"));
        // The exporter catches up with the menu only in the event loop, so the old id is tried
        // after the new entry has appeared.
        QTRY_VERIFY(exporter.entries()[0].id != gone);
        QVERIFY(!exporter.handleEvent(gone, QStringLiteral("clicked")));
    }
};

SORVANEL_TEST_MAIN(tst_ExportedMenu)
#include "tst_ExportedMenu.moc"
