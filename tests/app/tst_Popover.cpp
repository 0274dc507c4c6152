// SPDX-License-Identifier: GPL-3.0-or-later
#include "Popover.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QtTest>
#include <QWindow>

namespace {

// The accessible children of the application: the windows a screen reader lists.
QList<QObject*> listedWindows() {
    QList<QObject*> listed;
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; app && i < app->childCount(); ++i)
        if (QAccessibleInterface* child = app->child(i))
            listed << child->object();
    return listed;
}

} // namespace

class PopoverTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A screen reader lists the open panel as a dialog named after the program; a popup
    // window would be left out of its tree.
    void aScreenReaderListsIt() {
        Popover popover;
        popover.setContent(new QLabel(QStringLiteral("content")));
        popover.showAt(QRect(100, 0, 24, 24));
        QVERIFY(QTest::qWaitForWindowExposed(&popover));
        QVERIFY(popover.windowHandle());
        QVERIFY(popover.windowHandle()->type() != Qt::Popup);
        QVERIFY(popover.windowFlags().testFlag(Qt::FramelessWindowHint));
        QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(&popover);
        QVERIFY(panel);
        QCOMPARE(panel->role(), QAccessible::Dialog);
        QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Sorvanel"));
        QVERIFY(listedWindows().contains(&popover));
    }

    // Whatever took the click outside, the panel closes once it has lost the focus.
    void closesWhenAnotherWindowTakesTheFocus() {
        Popover popover;
        popover.setContent(new QLabel(QStringLiteral("content")));
        popover.showAt(QRect(100, 0, 24, 24));
        QVERIFY(QTest::qWaitForWindowActive(&popover));
        QVERIFY(popover.shown());
        QWidget other;
        other.setGeometry(600, 300, 200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(!popover.shown());
        // The click that took the focus away may still reach the tray: it does not open the
        // panel again.
        QVERIFY(popover.justClosed());
        QTRY_VERIFY(!popover.isVisible());
    }

    void escapeClosesIt() {
        Popover popover;
        popover.setContent(new QLabel(QStringLiteral("content")));
        popover.showAt(QRect(100, 0, 24, 24));
        QVERIFY(QTest::qWaitForWindowActive(&popover));
        QTest::keyClick(&popover, Qt::Key_Escape);
        QVERIFY(!popover.shown());
        QVERIFY(popover.justClosed());
    }
};

SORVANEL_TEST_MAIN(PopoverTest)
#include "tst_Popover.moc"
