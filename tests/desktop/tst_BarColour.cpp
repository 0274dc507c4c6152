// SPDX-License-Identifier: GPL-3.0-or-later
#include "BarColour.h"

#include <QtTest>

// Checks what is concluded about a desktop's bar: whether it is dark, whether Plasma's colour
// scheme is dark, and whether symbolic icons are recoloured. The first two answers are optional,
// and the tables write them as -1 for unknown, 0 for light and 1 for dark. A scheme's darkness, as
// plasmaSchemeDark() reads it from kdeglobals text, is also the second input of barDark().
class BarColourTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void barDark_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<int>("plasma"); // -1 unknown, 0 light, 1 dark
        QTest::addColumn<int>("expected");
        QTest::newRow("GNOME: dark whatever the theme") << QStringLiteral("GNOME") << -1 << 1;
        // The desktop may be a colon-separated list, and GNOME in it decides even against a light
        // Plasma scheme.
        QTest::newRow("Ubuntu's GNOME") << QStringLiteral("ubuntu:GNOME") << 0 << 1;
        QTest::newRow("Plasma, light scheme") << QStringLiteral("KDE") << 0 << 0;
        QTest::newRow("Plasma, dark scheme") << QStringLiteral("KDE") << 1 << 1;
        QTest::newRow("Plasma, scheme unknown") << QStringLiteral("KDE") << -1 << -1;
        // A known dark scheme says nothing about a bar outside Plasma, so the answer stays
        // unknown.
        QTest::newRow("sway: unknown") << QStringLiteral("sway") << 1 << -1;
        QTest::newRow("XFCE: unknown") << QStringLiteral("XFCE") << -1 << -1;
        // Names are compared whole; a search for the substring would wrongly report a dark bar
        // here.
        QTest::newRow("a name only containing GNOME") << QStringLiteral("NotGNOMEish") << -1 << -1;
        QTest::newRow("unset") << QString() << -1 << -1;
    }
    void barDark() {
        QFETCH(QString, desktop);
        QFETCH(int, plasma);
        QFETCH(int, expected);
        const std::optional<bool> scheme = plasma < 0 ? std::nullopt : std::optional(plasma == 1);
        const std::optional<bool> dark = BarColour::barDark(desktop, scheme);
        QCOMPARE(dark ? int(*dark) : -1, expected);
    }

    void plasmaScheme_data() {
        QTest::addColumn<QByteArray>("kdeglobals");
        QTest::addColumn<int>("expected");
        QTest::newRow("Breeze's window colour")
            << QByteArray("[Colors:Window]\nBackgroundNormal=239,240,241\n") << 0;
        QTest::newRow("Breeze Dark's window colour")
            << QByteArray("[General]\nColorScheme=BreezeDark\n[Colors:Window]\nBackgroundNormal=32,35,38\n")
            << 1;
        // The name contains "Dark", but the window background of 250,250,250 is light, and the
        // colour decides.
        QTest::newRow("the colour beats the name")
            << QByteArray("[General]\nColorScheme=MyDarkish\n[Colors:Window]\nBackgroundNormal=250,250,250\n")
            << 0;
        QTest::newRow("the name alone, dark") << QByteArray("[General]\nColorScheme=BreezeDark\n") << 1;
        QTest::newRow("the name alone, light") << QByteArray("[General]\nColorScheme=BreezeLight\n") << 0;
        // Only the window group's background counts; a dark view colour with no scheme name leaves
        // the answer unknown.
        QTest::newRow("another group's colour")
            << QByteArray("[Colors:View]\nBackgroundNormal=20,20,20\n") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }
    void plasmaScheme() {
        QFETCH(QByteArray, kdeglobals);
        QFETCH(int, expected);
        const std::optional<bool> dark = BarColour::plasmaSchemeDark(kdeglobals);
        QCOMPARE(dark ? int(*dark) : -1, expected);
    }

    void symbolicIcons() {
        QVERIFY(BarColour::recoloursSymbolicIcons(QStringLiteral("GNOME")));
        QVERIFY(BarColour::recoloursSymbolicIcons(QStringLiteral("KDE")));
        QVERIFY(!BarColour::recoloursSymbolicIcons(QStringLiteral("sway")));
        QVERIFY(!BarColour::recoloursSymbolicIcons(QStringLiteral("XFCE")));
    }
};

SORVANEL_TEST_APPLESS_MAIN(BarColourTest)
#include "tst_BarColour.moc"
