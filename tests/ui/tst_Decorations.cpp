// SPDX-License-Identifier: GPL-3.0-or-later
#include "Backdrop.h"
#include "MarbleLayout.h"
#include "MarbleVeins.h"
#include "TidyMark.h"

#include <QPainter>

#include <QtTest>

// Pins down the decorative drawing: the layout of blobs and veins, the rendered marble, the glow
// on the backdrop and the look of the tidy mark. The layout tests compare plain numbers, and the
// picture tests compare whole images or single pixels. The mark is checked through `lookFor`
// alone, without painting. No widget is made, and the tests share no state, so they can run in any
// order.
class TestDecorations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstBlobAndVein_data();
    void firstBlobAndVein();
    void anotherSizeMovesOnlyThePositions();
    void samePictureEveryTime();
    void schemesDiffer();
    void warmGlowOnlyWhileAwake_data();
    void warmGlowOnlyWhileAwake();
    void tidyMarkLook_data();
    void tidyMarkLook();
};

void TestDecorations::firstBlobAndVein_data() {
    QTest::addColumn<double>("actual");
    QTest::addColumn<double>("expected");
    // The expected positions are fractions of this size, so 0.804442 of the width puts the blob at
    // about 257.4. Radius, headings, lengths and offsets are absolute and do not scale with it.
    const QSizeF size(320, 560);
    const auto blob = MarbleLayout::blobs(size).first();
    const auto vein = MarbleLayout::veins(size).first();
    // Refers into the local `vein`, which outlives it; the rows below store copies of the numbers.
    const auto& segment = vein.segments.first();
    QTest::newRow("blob x") << blob.centre.x() << 0.804442 * 320;
    QTest::newRow("blob y") << blob.centre.y() << 0.724607 * 560;
    QTest::newRow("blob r") << blob.radius << 203.83938;
    QTest::newRow("vein start x") << vein.start.x() << 0.5320784 * 320;
    QTest::newRow("vein start y") << vein.start.y() << 0.2473064 * 560;
    QTest::newRow("vein heading") << vein.heading << -0.4968072;
    QTest::newRow("first turn") << segment.heading << -0.235088;
    QTest::newRow("first length") << segment.length << 48.33024;
    QTest::newRow("control offset x") << segment.controlOffset.x() << 12.393288;
    QTest::newRow("control offset y") << segment.controlOffset.y() << -14.488128;
}

void TestDecorations::firstBlobAndVein() {
    QFETCH(double, actual);
    QFETCH(double, expected);
    // The tolerance is relative, but never below one millionth: about 0.0002 for the radius of
    // 203.8, and 0.000001 for a heading of -0.235. The expected numbers are rounded, so the far
    // stricter `QCOMPARE` for doubles would not suit them.
    QVERIFY2(
        qAbs(actual - expected) < 1e-6 * qMax(1.0, qAbs(expected)),
        qPrintable(QStringLiteral("%1 instead of %2").arg(actual, 0, 'g', 12).arg(expected, 0, 'g', 12)));
}

void TestDecorations::anotherSizeMovesOnlyThePositions() {
    const auto small = MarbleLayout::veins(QSizeF(100, 100));
    // Three times as wide but only twice as high, so a mix-up of the two axes would show.
    const auto large = MarbleLayout::veins(QSizeF(300, 200));
    QCOMPARE(small.size(), 9);
    for (qsizetype i = 0; i < small.size(); ++i) {
        QCOMPARE(large[i].start.x(), small[i].start.x() * 3);
        QCOMPARE(large[i].start.y(), small[i].start.y() * 2);
        QCOMPARE(large[i].segments.size(), 14);
        for (qsizetype k = 0; k < small[i].segments.size(); ++k) {
            // Lengths and offsets must be equal at both sizes: a larger area moves where a vein
            // starts, not its shape.
            QCOMPARE(large[i].segments[k].length, small[i].segments[k].length);
            QCOMPARE(large[i].segments[k].controlOffset, small[i].segments[k].controlOffset);
        }
    }
    const auto blobsSmall = MarbleLayout::blobs(QSizeF(100, 100));
    const auto blobsLarge = MarbleLayout::blobs(QSizeF(300, 200));
    QCOMPARE(blobsSmall.size(), 7);
    for (qsizetype i = 0; i < blobsSmall.size(); ++i)
        QCOMPARE(blobsLarge[i].radius, blobsSmall[i].radius);
}

void TestDecorations::samePictureEveryTime() {
    const QSize size(160, 120);
    const QImage first = MarbleVeins::render(size, false, 1);
    QCOMPARE(MarbleVeins::render(size, false, 1), first);
    // `picture` must give the same pixels as a direct `render` with the same arguments.
    QCOMPARE(MarbleVeins::picture(size, false, 1), first);
    // Two null images compare equal, so without this check the comparisons above would also pass
    // if nothing were drawn.
    QVERIFY(!first.isNull());
}

void TestDecorations::schemesDiffer() {
    const QSize size(160, 120);
    QVERIFY(MarbleVeins::render(size, true, 1) != MarbleVeins::render(size, false, 1));
}

void TestDecorations::warmGlowOnlyWhileAwake_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestDecorations::warmGlowOnlyWhileAwake() {
    QFETCH(bool, dark);
    const QSize size(340, 560);
    // Only the glow varies between calls, so a pixel that differs between two pictures differs
    // because of it.
    auto render = [&](qreal glow) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        Backdrop::draw(p, size, dark, glow, 1);
        return image;
    };
    const QImage asleep = render(0);
    const QImage awake = render(1);
    const QImage fading = render(0.5);
    // The glow reaches 380 points from the top-right corner, and no further.
    const QPoint corner(335, 4);
    // About 641 from the top-right corner (330 across, 550 down), well outside the glow, while
    // `corner` is about 6 from it.
    const QPoint far(10, 550);
    QVERIFY(awake.pixel(corner) != asleep.pixel(corner));
    // Half a glow must differ from both ends, so the strength is graded and not just switched on
    // or off.
    QVERIFY(fading.pixel(corner) != asleep.pixel(corner) && fading.pixel(corner) != awake.pixel(corner));
    QCOMPARE(awake.pixel(far), asleep.pixel(far));
    const QColor warm(awake.pixel(corner));
    const QColor plain(asleep.pixel(corner));
    // Red minus blue measures warmth whatever the brightness, so one check serves both schemes.
    QVERIFY2(warm.red() - warm.blue() > plain.red() - plain.blue(), "the glow should be warm");
}

void TestDecorations::tidyMarkLook_data() {
    QTest::addColumn<TidyPhase>("phase");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<Glyph>("glyph");
    QTest::addColumn<qreal>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::newRow("idle") << TidyPhase::idle << false << Glyph::Sparkles << 22.0 << false;
    QTest::newRow("working") << TidyPhase::working << false << Glyph::Sparkles << 22.0 << false;
    QTest::newRow("done") << TidyPhase::done << false << Glyph::Checkmark << 20.0 << true;
    QTest::newRow("locked, idle") << TidyPhase::idle << true << Glyph::Lock << 22.0 << false;
    // The lock replaces only the glyph. Size and weight still come from the phase: 20 and bold,
    // where a locked idle mark has 22 and no bold.
    QTest::newRow("locked, done: still the phase's size")
        << TidyPhase::done << true << Glyph::Lock << 20.0 << true;
}

void TestDecorations::tidyMarkLook() {
    QFETCH(TidyPhase, phase);
    QFETCH(bool, locked);
    QFETCH(Glyph, glyph);
    QFETCH(qreal, pointSize);
    QFETCH(bool, bold);
    const TidyMark::Look look = TidyMark::lookFor(phase, locked);
    QCOMPARE(look.glyph, glyph);
    QCOMPARE(look.pointSize, pointSize);
    QCOMPARE(look.weight == QFont::Bold, bold);
    // `done` follows the phase alone, so it is also true for a locked mark that shows the lock.
    QCOMPARE(look.done, phase == TidyPhase::done);
}

SORVANEL_TEST_MAIN(TestDecorations)
#include "tst_Decorations.moc"
