// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandSide.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

// A Wayland client is told the whole screen as available: the bars the common desktops
// draw are taken off here, so the settings window is not cut by them.
class WaylandSideTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knownBars_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QRect>("bar");
        const QRect screen(0, 0, 1440, 900);
        QTest::newRow("GNOME's top bar") << QStringLiteral("GNOME") << QRect(0, 0, 1440, 32);
        // The second entry of a colon-separated value decides here: `ubuntu` in front of `GNOME`
        // must not hide the bar.
        QTest::newRow("Ubuntu's GNOME") << QStringLiteral("ubuntu:GNOME") << QRect(0, 0, 1440, 32);
        // The panel sits on the lower edge: 856 + 44 = 900, the height of the screen.
        QTest::newRow("Plasma's bottom panel") << QStringLiteral("KDE") << QRect(0, 856, 1440, 44);
        // A null QRect stands for "no bar known", and the whole screen then stays available.
        QTest::newRow("sway: none without its IPC") << QStringLiteral("sway") << QRect();
        QTest::newRow("unset") << QString() << QRect();
    }
    void knownBars() {
        QFETCH(QString, desktop);
        QFETCH(QRect, bar);
        QCOMPARE(WaylandSide::knownBar(desktop, QRect(0, 0, 1440, 900)), bar);
    }

    void freeAreaLeavesTheBarOut_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<int>("topCut");
        QTest::addColumn<int>("bottomCut");
        QTest::newRow("GNOME") << QStringLiteral("GNOME") << 32 << 0;
        QTest::newRow("Plasma") << QStringLiteral("KDE") << 0 << 44;
        QTest::newRow("another") << QStringLiteral("Hyprland") << 0 << 0;
    }
    void freeAreaLeavesTheBarOut() {
        QFETCH(QString, desktop);
        QFETCH(int, topCut);
        QFETCH(int, bottomCut);
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect whole = screen->geometry();
        const WaylandSide side(nullptr, desktop);
        // The real screen can have any size, so the expected area is worked out from it. On
        // 1440x900 with KDE, the top stays at 0 and the height shrinks from 900 to 856; with
        // Hyprland both cuts are 0 and the area comes back unchanged.
        QCOMPARE(side.clearOfPanels(whole), whole.adjusted(0, topCut, 0, -bottomCut));
        // With a null first argument and these desktops, both abilities must be reported as
        // absent.
        QVERIFY(!side.canPlaceWindows());
        QVERIFY(!side.pointerKnown());
    }
};

SORVANEL_TEST_MAIN(WaylandSideTest)
#include "tst_WaylandSide.moc"
