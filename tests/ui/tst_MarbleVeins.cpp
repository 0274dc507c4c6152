/*
 * Holds the marble layout to fixed numbers and checks that its pictures can be repeated. The
 * layout tests compare the blobs and veins MarbleLayout returns with known values and between two
 * sizes; the picture tests compare whole images from MarbleVeins.
 */
#include "MarbleLayout.h"
#include "MarbleVeins.h"

#include <QtTest>

class TestMarbleVeins : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstBlobAndVein_data();
    void firstBlobAndVein();
    void anotherSizeMovesOnlyThePositions();
    void samePictureEveryTime();
    void schemesDiffer();
};

void TestMarbleVeins::firstBlobAndVein_data() {
    QTest::addColumn<double>("actual");
    QTest::addColumn<double>("expected");
    const QSizeF size(320, 560);
    const auto blob = MarbleLayout::blobs(size).first();
    const auto vein = MarbleLayout::veins(size).first();
    const auto& segment = vein.segments.first();
    // Positions are written as a fraction of the width or height, here 0.804442 * 320 = 257.42144.
    // Radius, headings, lengths and offsets are plain numbers, as they do not grow with the size.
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

void TestMarbleVeins::firstBlobAndVein() {
    QFETCH(double, actual);
    QFETCH(double, expected);
    // The tolerance is relative above 1 and absolute below: about 0.0002 for the radius of 203.8,
    // 0.000001 for a heading. QCOMPARE on doubles would ask for more digits than the table gives.
    QVERIFY2(
        qAbs(actual - expected) < 1e-6 * qMax(1.0, qAbs(expected)),
        qPrintable(QStringLiteral("%1 instead of %2").arg(actual, 0, 'g', 12).arg(expected, 0, 'g', 12)));
}

void TestMarbleVeins::anotherSizeMovesOnlyThePositions() {
    const auto small = MarbleLayout::veins(QSizeF(100, 100));
    const auto large = MarbleLayout::veins(QSizeF(300, 200));
    QCOMPARE(small.size(), 9);
    for (qsizetype i = 0; i < small.size(); ++i) {
        // Width grows by 3 and height by 2, so mixing up the axes would show.
        QCOMPARE(large[i].start.x(), small[i].start.x() * 3);
        QCOMPARE(large[i].start.y(), small[i].start.y() * 2);
        QCOMPARE(large[i].segments.size(), 14);
        for (qsizetype k = 0; k < small[i].segments.size(); ++k) {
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

void TestMarbleVeins::samePictureEveryTime() {
    const QSize size(160, 120);
    const QImage first = MarbleVeins::render(size, false, 1);
    QCOMPARE(MarbleVeins::render(size, false, 1), first);
    QCOMPARE(MarbleVeins::picture(size, false, 1), first);
    // Two null images compare equal, so the checks above would pass without a picture; this one
    // rules that out.
    QVERIFY(!first.isNull());
}

void TestMarbleVeins::schemesDiffer() {
    const QSize size(160, 120);
    // Size and last argument are the same on both sides, leaving the scheme as the sole
    // difference.
    QVERIFY(MarbleVeins::render(size, true, 1) != MarbleVeins::render(size, false, 1));
}

QTEST_MAIN(TestMarbleVeins)
#include "tst_MarbleVeins.moc"
