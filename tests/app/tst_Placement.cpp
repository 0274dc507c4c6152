// SPDX-License-Identifier: GPL-3.0-or-later
#include "Placement.h"

#include <QtTest>

class PlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void popover_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1920, 1080);
        const QSize panel(360, 500);
        // A 24-pixel icon in a bar along the top: the panel hangs centred below it.
        QTest::newRow("centred under an icon in a top bar")
            << QRect(1000, 0, 24, 24) << panel << screen << QPoint(832, 28);
        QTest::newRow("kept inside the right edge")
            << QRect(1890, 0, 24, 24) << panel << screen << QPoint(1560, 28);
        QTest::newRow("kept inside the left edge") << QRect(4, 0, 24, 24) << panel << screen << QPoint(0, 28);
        QTest::newRow("above an icon in a bottom bar")
            << QRect(1000, 1056, 24, 24) << panel << screen << QPoint(832, 552);
        QTest::newRow("taller than the room above and below: kept on the screen")
            << QRect(1000, 500, 24, 24) << QSize(360, 900) << screen << QPoint(832, 180);
        QTest::newRow("on a second screen to the right")
            << QRect(2900, 0, 22, 22) << panel << QRect(1920, 0, 1280, 1024) << QPoint(2731, 26);
        QTest::newRow("available area below a top panel")
            << QRect(1000, 2, 24, 24) << panel << QRect(0, 28, 1920, 1052) << QPoint(832, 30);
        QTest::newRow("wider than the screen: from its left edge")
            << QRect(100, 0, 24, 24) << QSize(400, 200) << QRect(0, 0, 320, 480) << QPoint(0, 28);
        // 1366x768 with a 28-point top bar: a panel as tall as the free area fills it exactly.
        QTest::newRow("as tall as a short screen's free area")
            << QRect(1300, 2, 24, 24) << QSize(360, 740) << QRect(0, 28, 1366, 740) << QPoint(1006, 28);
        QTest::newRow("pointer anchor") << QRect(700, 300, 1, 1) << panel << screen << QPoint(521, 305);
        // No icon rectangle (StatusNotifierItem hosts): the pointer lies on the host's panel,
        // outside the area; the panel still stays clear of it.
        QTest::newRow("pointer on a top panel")
            << QRect(1200, 12, 1, 1) << panel << QRect(0, 24, 1920, 1056) << QPoint(1021, 24);
        QTest::newRow("pointer on a bottom panel")
            << QRect(1200, 1068, 1, 1) << panel << QRect(0, 0, 1920, 1056) << QPoint(1021, 556);
    }
    void popover() {
        QFETCH(QRect, anchor);
        QFETCH(QSize, panel);
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        const QPoint placed = Placement::popover(anchor, panel, screen);
        QCOMPARE(placed, expected);
        // Wherever it goes, a panel that fits the screen stays whole on it.
        if (panel.width() <= screen.width() && panel.height() <= screen.height())
            QVERIFY2(screen.contains(QRect(placed, panel)), "the panel leaves the screen");
    }

    void anchor_data() {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QRect>("expected");
        // The test function below passes this same point as a literal, so the two must change
        // together.
        const QPoint pointer(640, 12);
        QTest::newRow("the icon's rectangle") << QRect(10, 0, 22, 22) << QRect(10, 0, 22, 22);
        QTest::newRow("none: the pointer") << QRect() << QRect(pointer, QSize(1, 1));
        QTest::newRow("empty: the pointer") << QRect(10, 0, 0, 0) << QRect(pointer, QSize(1, 1));
    }
    void anchor() {
        QFETCH(QRect, icon);
        QFETCH(QRect, expected);
        QCOMPARE(Placement::anchor(icon, QPoint(640, 12)), expected);
    }

    // With no icon rectangle and no click (the first launch under a host that shows the icon
    // over D-Bus), the panel opens by the far end of the desktop's panel, not mid-screen.
    void trayCorner_data() {
        QTest::addColumn<QRect>("clear");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("top panel: below its right end") << QRect(0, 26, 1920, 1054) << QPoint(1560, 30);
        QTest::newRow("bottom panel: above its right end") << QRect(0, 0, 1920, 1048) << QPoint(1560, 544);
        QTest::newRow("both: the top one") << QRect(0, 30, 1920, 1010) << QPoint(1560, 34);
        QTest::newRow("no panel: the screen's top right") << QRect(0, 0, 1920, 1080) << QPoint(1560, 5);
    }
    void trayCorner() {
        QFETCH(QRect, clear);
        QFETCH(QPoint, expected);
        const QRect screen(0, 0, 1920, 1080);
        const QSize panel(360, 500);
        // The corner is only an anchor. The clamping is still done by popover, with the clear area
        // as its bounds instead of the whole screen.
        const QPoint placed = Placement::popover(Placement::trayCorner(screen, clear), panel, clear);
        QCOMPARE(placed, expected);
        QVERIFY(clear.contains(QRect(placed, panel)));
    }

    // The host says where the click was, not where the icon is: the panel lies beside the
    // bar that holds the click, never over the bar or the icon, on any edge and screen.
    void fromClick_data() {
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QRect>("clear");
        QTest::addColumn<QList<QRect>>("strips");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QPoint>("expected");
        const QSize panel(360, 500);
        const QRect top(0, 0, 1920, 32), bottom(0, 1048, 1920, 32), left(0, 0, 48, 1080),
            right(1872, 0, 48, 1080);
        const QRect belowTop(0, 32, 1920, 1048), aboveBottom(0, 0, 1920, 1048);
        const auto edge = [](Placement::BarEdge e) { return int(e); };
        using E = Placement::BarEdge;
        QTest::newRow("top bar") << QPoint(1000, 16) << panel << belowTop << QList{top} << edge(E::top)
                                 << QPoint(820, 36);
        QTest::newRow("top bar, top right corner")
            << QPoint(1915, 2) << panel << belowTop << QList{top} << edge(E::top) << QPoint(1560, 36);
        QTest::newRow("top bar, top left corner")
            << QPoint(3, 3) << panel << belowTop << QList{top} << edge(E::top) << QPoint(0, 36);
        QTest::newRow("bottom bar") << QPoint(960, 1064) << panel << aboveBottom << QList{bottom}
                                    << edge(E::bottom) << QPoint(780, 544);
        QTest::newRow("bottom bar, bottom right corner")
            << QPoint(1918, 1078) << panel << aboveBottom << QList{bottom} << edge(E::bottom)
            << QPoint(1560, 544);
        QTest::newRow("left bar, near its bottom") << QPoint(24, 1050) << panel << QRect(48, 0, 1872, 1080)
                                                   << QList{left} << edge(E::left) << QPoint(52, 580);
        QTest::newRow("left bar, top left corner") << QPoint(5, 5) << panel << QRect(48, 0, 1872, 1080)
                                                   << QList{left} << edge(E::left) << QPoint(52, 0);
        QTest::newRow("right bar") << QPoint(1896, 540) << panel << QRect(0, 0, 1872, 1080) << QList{right}
                                   << edge(E::right) << QPoint(1508, 290);
        // A top bar over a dock on the left: the corner belongs to the bar that holds it.
        QTest::newRow("top bar above a left dock, in the corner")
            << QPoint(10, 10) << panel << QRect(64, 32, 1856, 1048) << QList{top, QRect(0, 32, 64, 1048)}
            << edge(E::top) << QPoint(64, 36);
        QTest::newRow("bottom bar beside a right dock, in the corner")
            << QPoint(1910, 1070) << panel << QRect(0, 0, 1856, 1048)
            << QList{bottom, QRect(1856, 0, 64, 1048)} << edge(E::bottom) << QPoint(1496, 544);
        // Only the free area known (the window manager took the bars off): its side says.
        QTest::newRow("no strips, above the free area")
            << QPoint(1200, 15) << panel << QRect(0, 30, 1920, 1050) << QList<QRect>{} << edge(E::top)
            << QPoint(1020, 34);
        QTest::newRow("no strips, right of the free area")
            << QPoint(1900, 700) << panel << QRect(0, 0, 1880, 1080) << QList<QRect>{} << edge(E::right)
            << QPoint(1516, 450);
        // No bar known at all: below the icon around the click, or above it near the bottom.
        QTest::newRow("no bar known, near the top") << QPoint(1200, 12) << panel << QRect(0, 0, 1920, 1080)
                                                    << QList<QRect>{} << edge(E::none) << QPoint(1020, 28);
        QTest::newRow("no bar known, near the bottom")
            << QPoint(1200, 1068) << panel << QRect(0, 0, 1920, 1080) << QList<QRect>{} << edge(E::none)
            << QPoint(1020, 552);
        // 1366x768: a panel as tall as the free area fills it; a taller one starts by the bar.
        const QRect shortTop(0, 0, 1366, 28), shortClear(0, 28, 1366, 740);
        QTest::newRow("short screen, as tall as the free area")
            << QPoint(1300, 14) << QSize(360, 740) << shortClear << QList{shortTop} << edge(E::top)
            << QPoint(1006, 28);
        QTest::newRow("short screen, taller than the free area")
            << QPoint(1300, 14) << QSize(360, 800) << shortClear << QList{shortTop} << edge(E::top)
            << QPoint(1006, 28);
        QTest::newRow("short screen, bottom bar")
            << QPoint(1300, 754) << QSize(360, 740) << QRect(0, 0, 1366, 740)
            << QList{QRect(0, 740, 1366, 28)} << edge(E::bottom) << QPoint(1006, 0);
        QTest::newRow("second screen to the right")
            << QPoint(3150, 14) << panel << QRect(1920, 28, 1280, 996) << QList{QRect(1920, 0, 1280, 28)}
            << edge(E::top) << QPoint(2840, 32);
    }
    void fromClick() {
        QFETCH(QPoint, click);
        QFETCH(QSize, panel);
        QFETCH(QRect, clear);
        QFETCH(QList<QRect>, strips);
        QFETCH(int, edge);
        QFETCH(QPoint, expected);
        QCOMPARE(int(Placement::barEdge(click, clear, strips)), edge);
        const QPoint placed = Placement::fromClick(click, panel, clear, strips);
        QCOMPARE(placed, expected);
        const QRect at(placed, panel);
        // Never over the icon, nor over a bar, wherever it fits.
        if (panel.height() <= clear.height()) {
            QVERIFY2(clear.contains(at), "the panel leaves the free area");
            QVERIFY2(!at.contains(click), "the panel covers the icon");
        }
        for (const QRect& strip : strips)
            QVERIFY2(!at.intersects(strip), "the panel covers a bar");
    }

    void preview_data() {
        QTest::addColumn<int>("fromLeft");
        QTest::addColumn<QRect>("space");
        QTest::addColumn<bool>("hasMain");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("panel") << 80 << QRect(0, 0, 1920, 1080) << true << QPoint(80, 80);
        QTest::newRow("settings") << 520 << QRect(0, 0, 1920, 1080) << true << QPoint(520, 80);
        // The distance counts from the left of the whole space, -1280 + 80 = -1200, and not from
        // the main screen's left at 0.
        QTest::newRow("screen space starting left of the main screen")
            << 80 << QRect(-1280, 0, 3200, 1080) << true << QPoint(-1200, 80);
        QTest::newRow("no main screen: 820 above the bottom")
            << 520 << QRect(0, 0, 1920, 1080) << false << QPoint(520, 260);
    }
    void preview() {
        QFETCH(int, fromLeft);
        QFETCH(QRect, space);
        QFETCH(bool, hasMain);
        QFETCH(QPoint, expected);
        const std::optional<QRect> main = hasMain ? std::optional(QRect(0, 0, 1920, 1080)) : std::nullopt;
        QCOMPARE(Placement::preview(fromLeft, space, main), expected);
    }
};

SORVANEL_TEST_APPLESS_MAIN(PlacementTest)
#include "tst_Placement.moc"
