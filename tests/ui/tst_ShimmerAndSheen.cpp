// SPDX-License-Identifier: GPL-3.0-or-later
#include "EyeGlyph.h"
#include "GoldShimmer.h"
#include "Theme.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

// Shimmer and sheen both take their phase from seconds since 2001-01-01 UTC; these tables
// fix where the band is at a given moment and when nothing of it shows.
namespace {

QImage shimmer(const QSize& size, double seconds, bool dark = true) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds arbitrary bytes, so without this the comparisons between pictures would
    // not be repeatable.
    image.fill(Qt::transparent);
    QPainter p(&image);
    GoldShimmer(dark).paint(p, QRectF(QPointF(0, 0), QSizeF(size)), seconds);
    return image;
}

// The band alone, where the clock puts it at `seconds`.
QImage band(const QSize& size, double seconds) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QRectF frame(QPointF(0, 0), QSizeF(size));
    // The band is asked for by position and not by time, the same fraction of the width for any
    // size of frame.
    p.fillRect(frame, GoldShimmer(true).band(frame, GoldShimmer::bandPosition(seconds)));
    return image;
}

// The whitest column along the middle row, as a fraction of the width: the band's centre
// there is at exactly the band position.
double brightestOnMiddleRow(const QImage& image) {
    const int y = image.height() / 2;
    int best = 0;
    // Below any real channel value, so the first column always replaces it. Later columns must be
    // strictly brighter, which keeps the leftmost of equals.
    int bestValue = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        const int value = qBlue(c); // the white peak, not the gold either side of it
        if (value > bestValue) {
            bestValue = value;
            best = x;
        }
    }
    // Half a pixel is added to reach the column's centre: column 49 of 100 gives 0.495.
    return (best + 0.5) / image.width();
}

// One open eye at a given moment. Without glint the time is dropped as well, so such a picture
// cannot depend on the clock.
QImage eye(const QSize& size, bool glint, std::optional<double> seconds) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    EyeGlyph::Style style;
    style.open = true;
    style.glint = glint;
    style.color = Qt::black;
    const Theme theme{false};
    // The theme is captured by value, so the function stays valid however long the style is kept.
    style.iris = [theme](const QRectF& r) { return QBrush(theme.metallic(r)); };
    EyeGlyph::draw(p, QSizeF(size), style, glint ? seconds : std::nullopt);
    return image;
}

} // namespace

// The tables pin down the timing functions by numbers; the other tests paint into transparent
// images and compare pixels, so the drawing is held to the same timing.
class TestShimmerAndSheen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bandPosition_data();
    void bandPosition();
    void twoShimmersSweepTogether();
    void borderMatchesTheMaskedShimmer_data();
    void borderMatchesTheMaskedShimmer();
    void sheenPhase_data();
    void sheenPhase();
    void sheenShowsOnlyWhileActiveAndWithGlint();
    void closedEyeDrawsTheOutlineOnly();
    void outlineStaysInsideTheView_data();
    void outlineStaysInsideTheView();
};

void TestShimmerAndSheen::bandPosition_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("position");
    QTest::addColumn<bool>("visible");
    const double period = 5.5;
    const double base = 1000 * period; // a whole number of periods since the reference date
    // The band runs evenly from -0.4 to 1.4 in the first 2.2 s, then stays at 1.4 for the rest of
    // the period. At 0.55 s it has done a quarter of the way: -0.4 + 0.45 = 0.05.
    QTest::newRow("start of a period") << base << -0.4 << true;
    QTest::newRow("1.1 s: centred") << base + 1.1 << 0.5 << true;
    // Taken without the base, because 5502.2 less 5500 carries a rounding error that could land on
    // either side of this limit.
    QTest::newRow("2.2 s: beyond the right edge") << 2.2 << 1.4 << false;
    QTest::newRow("4 s: still waiting") << base + 4.0 << 1.4 << false;
    QTest::newRow("just before the next sweep") << base + 5.499 << 1.4 << false;
    QTest::newRow("next period") << base + 5.5 + 0.55 << 0.05 << true;
    // The time is -4.4, which must count as 1.1 s into its period. A plain fmod() would leave it
    // negative.
    QTest::newRow("before the reference date") << -5.5 + 1.1 << 0.5 << true;
}

void TestShimmerAndSheen::bandPosition() {
    QFETCH(double, seconds);
    QFETCH(double, position);
    QFETCH(bool, visible);
    // The large base costs some digits when the period is taken off, so the positions are compared
    // with a tolerance.
    QVERIFY(qAbs(GoldShimmer::bandPosition(seconds, 5.5) - position) < 1e-9);
    QCOMPARE(GoldShimmer::sweeping(seconds, 5.5), visible);
    if (!visible) {
        // Nothing of the band: the frame shows the metallic gradient alone.
        const QSize size(120, 40);
        QImage metallic(size, QImage::Format_ARGB32_Premultiplied);
        metallic.fill(Qt::transparent);
        QPainter p(&metallic);
        // The dark theme, to match the default of shimmer(). That helper passes no period, so
        // these rows also count on paint() using 5.5 s.
        p.fillRect(QRectF(0, 0, 120, 40), Theme{true}.metallic(QRectF(0, 0, 120, 40)));
        p.end();
        QCOMPARE(shimmer(size, seconds), metallic);
    }
}

void TestShimmerAndSheen::twoShimmersSweepTogether() {
    // A wide card border and a small badge, at the same moments.
    for (const double t : {0.6, 1.1, 1.6}) {
        // At these moments the position is about 0.09, 0.5 and 0.91, well inside the frame, so the
        // peak is there to be found in both sizes.
        const double s = GoldShimmer::bandPosition(t);
        const double card = brightestOnMiddleRow(band(QSize(400, 120), t));
        const double badge = brightestOnMiddleRow(band(QSize(100, 30), t));
        // The allowance of 0.02 is two columns of the 100 pixel badge, enough for rounding to
        // whole pixels.
        QVERIFY2(qAbs(card - s) < 0.02 && qAbs(badge - s) < 0.02,
                 qPrintable(QStringLiteral("at %1 s: card %2, badge %3, expected %4")
                                .arg(t)
                                .arg(card)
                                .arg(badge)
                                .arg(s)));
    }
}

void TestShimmerAndSheen::borderMatchesTheMaskedShimmer_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("card") << QRectF(3, 5, 300, 120) << 16.0 << 1.0;
    // The half-unit left edge falls on a whole device pixel at this scale: 3.5 becomes 7.
    QTest::newRow("card at 2x") << QRectF(3.5, 5, 300, 120) << 16.0 << 2.0;
    // The radius is half the height, so the ends are full half circles with no straight side
    // between the corners.
    QTest::newRow("capsule badge") << QRectF(10, 10, 34, 18) << 9.0 << 2.0;
}

// The border works only on the strips the ring covers; any part it missed would show.
void TestShimmerAndSheen::borderMatchesTheMaskedShimmer() {
    QFETCH(QRectF, rect);
    QFETCH(qreal, radius);
    QFETCH(qreal, scale);
    // Paints the same border in one of two ways, by strips or through a mask over the whole
    // rectangle; the second is the yardstick for the first.
    auto render = [&](bool strips) {
        // The image grows with the scale while the device pixel ratio keeps the painter's
        // coordinates the same, so each rectangle fits at either scale.
        QImage image(QSize(320, 140) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const GoldShimmer shimmer(false);
        if (strips)
            shimmer.paintBorder(p, rect, radius, 0.9);
        else
            shimmer.paintMasked(p, rect, GoldShimmer::border(rect, radius), 0.9);
        return image;
    };
    // Gradient stepping may round a level differently where a clipped span starts.
    const QImage strips = render(true);
    const QImage whole = render(false);
    // The largest difference in any one channel over the whole image, so ink painted away from the
    // ring counts as much as a gap in it.
    int worst = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const QRgb a = strips.pixel(x, y);
            const QRgb b = whole.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("the border differs by up to %1 levels").arg(worst)));
}

void TestShimmerAndSheen::sheenPhase_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("phase"); // -1: no sheen
    // A thousand whole periods of 6 s, so what is added to it is the time into a sweep.
    const double base = 6 * 1000;
    QTest::newRow("start") << base << 0.0;
    QTest::newRow("0.45 s") << base + 0.45 << 0.45;
    // The end is exclusive: at exactly 0.9 s the sheen is already gone. Written without the base
    // so that rounding cannot move it off the limit.
    QTest::newRow("0.9 s: over") << 0.9 << -1.0;
    QTest::newRow("3 s") << base + 3.0 << -1.0;
    QTest::newRow("5.99 s") << base + 5.99 << -1.0;
    QTest::newRow("next sweep") << base + 6.2 << 0.2;
}

void TestShimmerAndSheen::sheenPhase() {
    QFETCH(double, seconds);
    QFETCH(double, phase);
    const auto actual = EyeGlyph::sheenPhase(seconds);
    if (phase < 0) {
        QVERIFY(!actual);
        // The phase is empty here and the checks below dereference it.
        return;
    }
    QVERIFY(actual);
    QVERIFY(qAbs(*actual - phase) < 1e-9);
    const QRectF iris(10, 20, 30, 30);
    // Halfway through the 0.9 s the sheen has to sit on the middle of the iris, at x = 10 + 30 / 2
    // = 25.
    if (qAbs(phase - 0.45) < 1e-9)
        QVERIFY(qAbs(EyeGlyph::sheenCentre(iris, *actual) - iris.center().x()) < 1e-9);
}

void TestShimmerAndSheen::sheenShowsOnlyWhileActiveAndWithGlint() {
    const QSize size(76, 64);
    // Three seconds in there is no sheen, which makes this the plain picture the others are held
    // against.
    const QImage between = eye(size, true, 6000 + 3);
    QVERIFY(eye(size, true, 6000 + 0.45) != between);
    QCOMPARE(eye(size, true, 6000 + 0.95), between);
    // Mid-sweep but without glint it equals the plain picture, which was drawn with glint on: the
    // flag by itself adds nothing outside a sweep.
    QCOMPARE(eye(size, false, 6000 + 0.45), between);
}

void TestShimmerAndSheen::closedEyeDrawsTheOutlineOnly() {
    QImage image(QSize(76, 64), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    EyeGlyph::Style style;
    style.open = false;
    // Each part has a colour of its own. The outline is pure blue, so any red or green gives away
    // an iris, a pupil or a white highlight.
    style.color = Qt::blue;
    style.iris = [](const QRectF&) { return QBrush(Qt::red); };
    style.pupil = Qt::green;
    // The time is the middle of a sweep, when an open eye with glint would show its sheen.
    EyeGlyph::draw(p, QSizeF(76, 64), style, 6000.45);
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            QVERIFY2(qRed(c) == 0 && qGreen(c) == 0, "a closed eye drew an iris, pupil, glint or sheen");
        }
    }
}

void TestShimmerAndSheen::outlineStaysInsideTheView_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<qreal>("lineWidth");
    QTest::newRow("open, 2") << true << 2.0;
    QTest::newRow("open, 6") << true << 6.0;
    QTest::newRow("closed, 2") << false << 2.0;
    QTest::newRow("closed, 6") << false << 6.0;
}

void TestShimmerAndSheen::outlineStaysInsideTheView() {
    QFETCH(bool, open);
    QFETCH(qreal, lineWidth);
    const QSize size(60, 44);
    // Drawn into a larger image at an offset: nothing may land outside the view's frame.
    QImage image(size + QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Moves the eye to the middle of a margin of 10 pixels on each side, where ink that strays
    // past the frame can be seen and is not cut off by the image.
    p.translate(10, 10);
    EyeGlyph::Style style;
    style.open = open;
    // A wider line reaches further out from its path, so the outline has to move inwards as this
    // grows.
    style.lineWidth = lineWidth;
    EyeGlyph::draw(p, QSizeF(size), style, 6000.45);
    p.end();
    const QRect frame(QPoint(10, 10), size);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!frame.contains(x, y))
                QVERIFY2(qAlpha(image.pixel(x, y)) == 0,
                         qPrintable(QStringLiteral("ink at (%1, %2)").arg(x).arg(y)));
        }
    }
}

SORVANEL_TEST_MAIN(TestShimmerAndSheen)
#include "tst_ShimmerAndSheen.moc"
