// SPDX-License-Identifier: GPL-3.0-or-later
#include "EyeGeometry.h"

#include <QTemporaryDir>
#include <QtTest>

using Points = QList<QPointF>;

// The outline's defining points: every move-to and line end as given; a quadratic curve
// as its control point and its end. Qt keeps quadratics as cubics, so the control point
// is recovered from the first cubic control (start + 2/3 of the way to it).
static Points definingPoints(const QPainterPath& path) {
    // A curve takes three path elements: first control, second control, end. The first control c1
    // lies 2/3 of the way from the start to the quadratic's control, so start + (c1 - start) * 1.5
    // gives it back. In the open menu bar eye the start (1.36, 8.5) and c1 (7.12, 0.5) give (10,
    // -3.5).
    Points points;
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::CurveToElement) {
            const QPointF c1(e.x, e.y);
            const QPointF end(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            points << last + (c1 - last) * 1.5 << end;
            last = end;
            // Skips the two data elements of this curve; without it they would be taken for line
            // ends.
            i += 2;
        } else {
            last = QPointF(e.x, e.y);
            points << last;
        }
    }
    return points;
}

// Compares in order, so the same shape begun from another point or drawn the other way round does
// not match. The size check comes first because the loop indexes b by a's length.
static bool near(const Points& a, const Points& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (QLineF(a[i], b[i]).length() > 1e-9)
            return false;
    }
    return true;
}

static QString show(const Points& points) {
    QStringList parts;
    for (const QPointF& p : points)
        parts << QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 10).arg(p.y(), 0, 'g', 10);
    return parts.join(QStringLiteral(" "));
}

// A closed outline in box B: the lid (start, control, end) and the four lashes.
static Points closedIn(const QRectF& b) {
    // Maps fractions of the box to coordinates, with y growing downwards. In the box (1, 2.2, 18,
    // 12.6) the lid start (0.06, 0.42) becomes (1 + 1.08, 2.2 + 5.292) = (2.08, 7.492).
    auto at = [&](qreal a, qreal y) { return QPointF(b.x() + a * b.width(), b.y() + y * b.height()); };
    return {at(0.06, 0.42), at(0.5, 0.86),  at(0.94, 0.42), at(0.2, 0.55), at(0.12, 0.72), at(0.38, 0.62),
            at(0.34, 0.82), at(0.62, 0.62), at(0.66, 0.82), at(0.8, 0.55), at(0.88, 0.72)};
}

// Checks EyeGeometry in three layers: the bare outline and circles as numbers, the rendered images
// by sampling single pixels, and the files written to disk. The sample points are worked out from
// the circle numbers in circles_data(), so a change to the proportions means moving them too.
class TestEyeGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outline_data();
    void outline();
    void circles_data();
    void circles();
    void menuBarImage();
    void docImageKeepsTheBackgroundInTheGlint_data();
    void docImageKeepsTheBackgroundInTheGlint();
    void writesTheFourImages();
    void missingFolderWritesNothing();
};

// The open corners sit 2% of the width in from each side, and the curve controls 30% of the height
// above and below the rectangle: 1 - 4.5 = -3.5 and 16 + 4.5 = 20.5 for the menu bar. A quadratic
// reaches only halfway to its control, so the lid's top is at y 2.5, still inside.
void TestEyeGeometry::outline_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<Points>("expected");
    QTest::newRow("open, menu bar") << true << QRectF(1, 1, 18, 15)
                                    << Points{{1.36, 8.5}, {10, -3.5}, {18.64, 8.5}, {10, 20.5}, {1.36, 8.5}};
    QTest::newRow("open, reference image")
        << true << QRectF(40, 18, 140, 104)
        << Points{{42.8, 70}, {110, -13.2}, {177.2, 70}, {110, 153.2}, {42.8, 70}};
    // s = 12.6 since 0.7 x 18 is less than 15: B = (1, 2.2, 18, 12.6), lid from (2.08, 7.492).
    QTest::newRow("closed, menu bar") << false << QRectF(1, 1, 18, 15) << closedIn(QRectF(1, 2.2, 18, 12.6));
    // 0.7 x 140 = 98 is less than 104, so the box is 98 high and centred: its top is 18 + (104 -
    // 98) / 2 = 21.
    QTest::newRow("closed, reference image")
        << false << QRectF(40, 18, 140, 104) << closedIn(QRectF(40, 21, 140, 98));
    QTest::newRow("closed, square") << false << QRectF(0, 0, 100, 100) << closedIn(QRectF(0, 15, 100, 70));
    // 0.7 x 100 = 70 is more than the 40 there is, so the height is capped and the box fills the
    // rectangle.
    QTest::newRow("closed, low rectangle: B is R")
        << false << QRectF(5, 5, 100, 40) << closedIn(QRectF(5, 5, 100, 40));
}

void TestEyeGeometry::outline() {
    QFETCH(bool, open);
    QFETCH(QRectF, rect);
    QFETCH(Points, expected);
    const Points actual = definingPoints(EyeGeometry::lines(open, rect));
    QVERIFY2(near(actual, expected),
             qPrintable(show(actual) + QStringLiteral("\nexpected ") + show(expected)));
}

// Diameters follow the rectangle's height, not its width: 0.66 for the iris, 0.4 for the pupil and
// 0.13 for the glint, so 9.9, 6 and 1.95 at height 15. The glint's centre is moved right and up by
// 0.09 of the height, 1.35 at 15 and 9.36 at 104.
void TestEyeGeometry::circles_data() {
    QTest::addColumn<QRectF>("circle");
    QTest::addColumn<qreal>("diameter");
    QTest::addColumn<QPointF>("centre");
    const QRectF menu(1, 1, 18, 15);
    const QRectF doc(40, 18, 140, 104);
    QTest::newRow("menu bar iris") << EyeGeometry::iris(menu) << 9.9 << QPointF(10, 8.5);
    QTest::newRow("menu bar pupil") << EyeGeometry::pupil(menu) << 6.0 << QPointF(10, 8.5);
    QTest::newRow("menu bar glint") << EyeGeometry::glint(menu) << 1.95 << QPointF(11.35, 7.15);
    QTest::newRow("reference iris") << EyeGeometry::iris(doc) << 68.64 << QPointF(110, 70);
    QTest::newRow("reference pupil") << EyeGeometry::pupil(doc) << 41.6 << QPointF(110, 70);
    QTest::newRow("reference glint") << EyeGeometry::glint(doc) << 13.52 << QPointF(119.36, 60.64);
}

void TestEyeGeometry::circles() {
    QFETCH(QRectF, circle);
    QFETCH(qreal, diameter);
    QFETCH(QPointF, centre);
    // Width and height are both checked, so an ellipse fails.
    QVERIFY(qAbs(circle.width() - diameter) < 1e-9 && qAbs(circle.height() - diameter) < 1e-9);
    QVERIFY2(QLineF(circle.center(), centre).length() < 1e-9,
             qPrintable(QStringLiteral("centre (%1, %2)").arg(circle.center().x()).arg(circle.center().y())));
}

void TestEyeGeometry::menuBarImage() {
    for (const qreal dpr : {1.0, 2.0}) {
        const QImage open = EyeGeometry::menuBarImage(true, Qt::black, dpr);
        QCOMPARE(open.size(), QSize(20, 17) * dpr);
        QCOMPARE(open.deviceIndependentSize(), QSizeF(20, 17));
        // Pupil: opaque ink just below the glint; the glint's centre is punched out.
        const QPoint pupil = (QPointF(10, 10) * dpr).toPoint();
        // (10, 10) is 1.5 below the pupil's centre, within its radius of 3, and below the glint,
        // which ends at y 8.125.
        QCOMPARE(qAlpha(open.pixel(pupil)), 255);
        const QPoint glint = (QPointF(11.35, 7.15) * dpr).toPoint();
        // At ratio 1 the sampled pixel is (11, 7), whose far corner (12, 8) lies just outside the
        // glint's radius of 0.975. A little ink may blend in there, so the limit is 40 rather than
        // 0.
        QVERIFY2(qAlpha(open.pixel(glint)) < 40, "the glint should be a transparent dot in the pupil");
        QCOMPARE(qAlpha(open.pixel(0, 0)), 0);
    }
    // A dark panel gets the same shape in white.
    const QImage white = EyeGeometry::menuBarImage(true, EyeGeometry::menuBarColour(true), 2);
    // Pixel (20, 20) at ratio 2 is the pupil point (10, 10) again. QColor built from a QRgb drops
    // the alpha, so this compares colour alone.
    QCOMPARE(QColor(white.pixel(20, 20)).rgb(), QColor(Qt::white).rgb());
    QCOMPARE(EyeGeometry::accessibilityText(true), QStringLiteral("Sorvanel: keeping awake"));
    QCOMPARE(EyeGeometry::accessibilityText(false), QStringLiteral("Sorvanel"));
    // An open iris would reach up to 8.5 - 4.95 = 3.55 and cover (10, 4); the closed lid starts at
    // y 7.492 and curves down from there.
    const QImage closed = EyeGeometry::menuBarImage(false);
    QCOMPARE(qAlpha(closed.pixel(10, 4)), 0); // no iris above the lid
    // The tray icon comes in sizes up to 64 px wide, each drawn for its size.
    const QIcon icon = EyeGeometry::menuBarIcon(true);
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY2(sizes.contains(QSize(64, 54)) && sizes.contains(QSize(20, 17)), qPrintable(QDebug::toString(sizes)));
    // QIcon may hand back a smaller pixmap than asked for, so the exact size shows that the large
    // one is really there.
    QCOMPARE(icon.pixmap(QSize(64, 54)).size(), QSize(64, 54));
}

void TestEyeGeometry::docImageKeepsTheBackgroundInTheGlint_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("grey");
    // The greys are the white levels times 255, rounded: 33.15 gives 33 and 244.8 gives 245.
    QTest::newRow("dark") << true << 33;    // white level 0.13
    QTest::newRow("light") << false << 245; // white level 0.96
}

void TestEyeGeometry::docImageKeepsTheBackgroundInTheGlint() {
    QFETCH(bool, dark);
    QFETCH(int, grey);
    const QImage image = EyeGeometry::docImage(true, dark);
    const qreal s = EyeGeometry::docImageScale;
    QCOMPARE(image.size(), QSize(440, 280));
    const QColor glint = image.pixelColor((QPointF(119.36, 60.64) * s).toPoint());
    // Unlike the menu bar image, whose glint is transparent, this one must show the opaque
    // background grey there. QColor equality includes alpha, so a see-through pixel fails.
    QCOMPARE(glint, QColor(grey, grey, grey));
    // (110, 80) is 10 below the pupil's centre, within its radius of 20.8 and clear of the glint,
    // which ends at y 67.4.
    const QColor pupil = image.pixelColor((QPointF(110, 80) * s).toPoint());
    QCOMPARE(pupil, dark ? QColor(Qt::white) : QColor(Qt::black));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // outside the rounded rectangle
}

void TestEyeGeometry::writesTheFourImages() {
    QTemporaryDir dir;
    EyeGeometry::writeDocImages(dir.path());
    const QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    // The whole sorted listing is compared, so an extra file fails as well as a missing one.
    QCOMPARE(names, QStringList({QStringLiteral("menubar-eye-closed-dark.png"),
                                 QStringLiteral("menubar-eye-closed-light.png"),
                                 QStringLiteral("menubar-eye-open-dark.png"),
                                 QStringLiteral("menubar-eye-open-light.png")}));
    QImage read(QDir(dir.path()).filePath(QStringLiteral("menubar-eye-open-dark.png")));
    // Reading the file back proves that it decodes; an image that fails to load is null and has
    // size 0 x 0.
    QCOMPARE(read.size(), QSize(440, 280));
}

void TestEyeGeometry::missingFolderWritesNothing() {
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("not-there"));
    EyeGeometry::writeDocImages(missing);
    QVERIFY(!QFileInfo::exists(missing));
    // The parent is checked too, so nothing may be written beside the missing folder either.
    QVERIFY(QDir(dir.path()).isEmpty());
}

// The .moc include that follows holds the meta-object code for the Q_OBJECT class above; a class
// defined in a .cpp file needs it there to link.
SORVANEL_TEST_MAIN(TestEyeGeometry)
#include "tst_EyeGeometry.moc"
