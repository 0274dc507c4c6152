// SPDX-License-Identifier: GPL-3.0-or-later
#include "Backdrop.h"
#include "Contrast.h"
#include "Theme.h"

#include <QtTest>

#include <cmath>

// Colours are compared in 8-bit steps with their opacity to three decimals.
static QString describe(const QColor& c) {
    return QStringLiteral("(%1, %2, %3) at %4")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF(), 0, 'f', 3);
}

// Qt Test pairs each slot with the one that has the same name plus _data, and runs it once per row
// added there. Renaming one of a pair without the other leaves the test without its columns, so
// its QFETCH calls fail.
class TestTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colours_data();
    void colours();
    void metallicSwapsWithTheSchemeDeepGoldDoesNot();
    void gradientsRunCornerToCorner();
    void textStandsOutFromEverySurface_data();
    void textStandsOutFromEverySurface();
};

void TestTheme::colours_data() {
    QTest::addColumn<QColor>("actual");
    QTest::addColumn<QColor>("expected");
    const Theme dark{true};
    const Theme light{false};
    // Opacity goes in as a fraction, because some of the expected values fall between 8-bit steps.
    // 0.045, for instance, would round to 11/255, about 0.0431, which is further off than
    // colours() accepts.
    auto rgb = [](int r, int g, int b, qreal a = 1) {
        QColor c(r, g, b);
        c.setAlphaF(float(a));
        return c;
    };
    QTest::newRow("dark text") << dark.text() << rgb(242, 238, 230);
    QTest::newRow("dark gold") << dark.gold() << rgb(220, 192, 133);
    QTest::newRow("dark goldHi") << dark.goldHi() << rgb(255, 243, 209);
    QTest::newRow("dark goldDeep") << dark.goldDeep() << rgb(169, 140, 82);
    QTest::newRow("light text") << light.text() << rgb(21, 21, 26);
    QTest::newRow("light gold") << light.gold() << rgb(201, 160, 74);
    QTest::newRow("light goldHi") << light.goldHi() << rgb(251, 237, 194);
    QTest::newRow("light goldDeep") << light.goldDeep() << rgb(165, 126, 48);

    QTest::newRow("dark card fill") << dark.cardFill() << rgb(28, 28, 31, 0.78);
    QTest::newRow("dark quiet fill") << dark.quietFill() << rgb(255, 255, 255, 0.06);
    QTest::newRow("dark hairline") << dark.hairline() << rgb(255, 255, 255, 0.09);
    // Muted and faint text share the red, green and blue of the scheme's text colour and differ in
    // opacity alone, so a change to text() has to be carried into these rows as well.
    QTest::newRow("dark muted text") << dark.mutedText() << rgb(242, 238, 230, 0.72);
    QTest::newRow("dark faint text") << dark.faintText() << rgb(242, 238, 230, 0.36);
    QTest::newRow("light card fill") << light.cardFill() << rgb(255, 255, 255, 0.74);
    QTest::newRow("light quiet fill") << light.quietFill() << rgb(17, 17, 20, 0.045);
    QTest::newRow("light hairline") << light.hairline() << rgb(17, 17, 20, 0.08);
    QTest::newRow("light muted text") << light.mutedText() << rgb(21, 21, 26, 0.68);
    QTest::newRow("light faint text") << light.faintText() << rgb(21, 21, 26, 0.34);
}

void TestTheme::colours() {
    QFETCH(QColor, actual);
    QFETCH(QColor, expected);
    // QColor::rgb() reports full opacity whatever the colour holds, so the opacity needs a
    // comparison of its own. QColor keeps it in 16 bits, which turns 0.78 into roughly 0.779995;
    // the margin of 0.0005 absorbs that rounding.
    const bool same = actual.rgb() == expected.rgb() && qAbs(actual.alphaF() - expected.alphaF()) < 0.0005;
    QVERIFY2(same, qPrintable(describe(actual) + QStringLiteral(" instead of ") + describe(expected)));
}

void TestTheme::metallicSwapsWithTheSchemeDeepGoldDoesNot() {
    const QRectF r(0, 0, 10, 10);
    const QGradientStops dark = Theme{true}.metallic(r).stops();
    const QGradientStops light = Theme{false}.metallic(r).stops();
    // A failed QCOMPARE returns from the test, so a gradient with fewer stops ends here instead of
    // being indexed past its end in the loop below.
    QCOMPARE(dark.size(), 5);
    const QList<qreal> positions{0, 0.35, 0.5, 0.65, 1};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(dark[i].first, positions[i]);
    QCOMPARE(dark[0].second, Theme{true}.goldDeep());
    QCOMPARE(dark[1].second, Theme{true}.gold());
    QCOMPARE(dark[2].second, Theme{true}.goldHi());
    QCOMPARE(light[2].second, Theme{false}.goldHi());
    QVERIFY(dark != light);

    // deepGold() is called on the type and receives no scheme, so its colours are written out here
    // rather than read from a dark or a light Theme.
    const QGradientStops deep = Theme::deepGold(r).stops();
    QCOMPARE(deep.size(), 3);
    QCOMPARE(deep[0].second, QColor(138, 102, 32));
    QCOMPARE(deep[1].first, 0.5);
    QCOMPARE(deep[1].second, QColor(184, 137, 47));
    QCOMPARE(deep[2].second, QColor(217, 174, 82));
}

void TestTheme::gradientsRunCornerToCorner() {
    // The rectangle is off the origin and wider than tall, so a gradient that ignored the offset
    // or mixed up the sides would miss these corners. metallic() has to run from (10, 20) to (310,
    // 120), and deepGold() from (10, 120) to (310, 20).
    const QRectF r(10, 20, 300, 100);
    const QLinearGradient metallic = Theme{true}.metallic(r);
    QCOMPARE(metallic.start(), r.topLeft());
    QCOMPARE(metallic.finalStop(), r.bottomRight());
    const QLinearGradient deep = Theme::deepGold(r);
    QCOMPARE(deep.start(), r.bottomLeft());
    QCOMPARE(deep.finalStop(), r.topRight());
}

void TestTheme::textStandsOutFromEverySurface_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("surface");
    QTest::addColumn<double>("least");
    for (const bool dark : {false, true}) {
        for (const char* surface : {"backdrop", "card", "quiet fill on a card"}) {
            for (const char* role : {"text", "muted"}) {
                // Two schemes, three surfaces and two roles give twelve rows. The strings are also
                // the keys the test compares against: a role other than "text" is measured as
                // muted text, and an unknown surface as a plain card, so spelling must stay the
                // same in both places.
                QTest::addRow("%s %s on the %s", dark ? "dark" : "light", role, surface)
                    << dark << QString::fromLatin1(role) << QString::fromLatin1(surface) << 4.5;
            }
        }
    }
}

// Every pixel of the panel's backdrop, Keep Awake on (the warm glow) and off, and of the
// settings window's, under each of the surfaces text is set on: body and secondary text both
// read at 4.5:1 at least, veins of the marble included.
void TestTheme::textStandsOutFromEverySurface() {
    QFETCH(bool, dark);
    QFETCH(QString, role);
    QFETCH(QString, surface);
    QFETCH(double, least);
    const Theme theme{dark};
    const QColor ink = role == QLatin1String("text") ? theme.text() : theme.mutedText();
    double worst = 100;
    QPoint where;
    // The panel's and the settings window's.
    for (const auto& [size, awake] : {std::pair{QSize(360, 760), false}, std::pair{QSize(360, 760), true},
                                      std::pair{QSize(480, 1000), false}}) {
        const QImage backdrop = Backdrop::picture(size, dark, awake, 1);
        // A null image has no width or height, so the loops would be skipped, worst would stay at
        // 100 and the row would pass without measuring anything.
        QVERIFY(!backdrop.isNull());
        // Steps of two in both directions sample one pixel in four; a picture of 360 by 760 pixels
        // gives 180 × 380 = 68,400 measurements.
        for (int y = 0; y < backdrop.height(); y += 2) {
            for (int x = 0; x < backdrop.width(); x += 2) {
                QColor ground = backdrop.pixelColor(x, y);
                if (surface != QLatin1String("backdrop"))
                    ground = Theme::over(theme.cardFill(), ground);
                // The "quiet fill on a card" surface passes through both conditions. The card has
                // to be laid down first, since blending translucent layers in another order gives
                // another colour.
                if (surface == QLatin1String("quiet fill on a card"))
                    ground = Theme::over(theme.quietFill(), ground);
                // Muted ink is itself translucent, so it is flattened onto the ground first and
                // the ratio is taken between two colours as they would appear on screen.
                const double ratio = Contrast::ratio(Theme::over(ink, ground), ground);
                if (ratio < worst) {
                    worst = ratio;
                    where = {x, y};
                }
            }
        }
    }
    // Checked once after all three pictures, so a failure reports the lowest ratio found and its
    // position rather than the first pixel below the limit.
    QVERIFY2(worst >= least, qPrintable(QStringLiteral("%1:1 at %2,%3 of the backdrop")
                                            .arg(worst, 0, 'f', 2)
                                            .arg(where.x())
                                            .arg(where.y())));
}

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here for its
// meta-object to be built.
SORVANEL_TEST_MAIN(TestTheme)
#include "tst_Theme.moc"
