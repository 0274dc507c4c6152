// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnimationClock.h"
#include "RollingText.h"
#include "StatusPill.h"

#include <QPainterPath>
#include <QtTest>

namespace {

QImage rendered(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Leaving out DrawWindowBackground keeps the pixels the pill does not paint transparent, so
    // the pictures hold the pill's own drawing alone.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

class tst_StatusPill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tests install a clock that reads a local variable by reference. The shared clock
    // outlives them, so the source is taken away after each test, failed ones included.
    void cleanup() { AnimationClock::shared().setTimeSource({}); }
    void changedCharactersRoll_data();
    void changedCharactersRoll();
    void newTextRollsIn();
    void rollStaysInsideTheCapsule_data();
    void rollStaysInsideTheCapsule();
};

void tst_StatusPill::changedCharactersRoll_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("rolls"); // one mark per character of `to`
    QTest::newRow("last digit") << QStringLiteral("4:59 left") << QStringLiteral("4:58 left")
                                << QStringLiteral("___x_____");
    // The texts are compared from their right ends: the colon stays under the colon, 0 replaces 9
    // and 5, and the leading 1 has no partner, so it rolls too.
    QTest::newRow("carry into a new column")
        << QStringLiteral("9:59") << QStringLiteral("10:00") << QStringLiteral("xx_xx");
    QTest::newRow("shorter") << QStringLiteral("10 min") << QStringLiteral("9 min")
                             << QStringLiteral("x____");
    // Only the final "e" lines up with itself; the other letters differ from their partner or have
    // none.
    QTest::newRow("words sharing an ending")
        << QStringLiteral("Idle") << QStringLiteral("Awake") << QStringLiteral("xxxx_");
    QTest::newRow("unchanged") << QStringLiteral("Awake") << QStringLiteral("Awake")
                               << QStringLiteral("_____");
}

void tst_StatusPill::changedCharactersRoll() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, rolls);
    QString marks;
    for (bool rolling : RollingText::rolling(from, to))
        marks += rolling ? QLatin1Char('x') : QLatin1Char('_');
    QCOMPARE(marks, rolls);
}

void tst_StatusPill::newTextRollsIn() {
    double now = 1000;
    AnimationClock::shared().setTimeSource([&now] { return now; });
    // Holds the new text from the start and gives the picture the rolling pill must arrive at.
    StatusPill settled;
    settled.setOn(true);
    settled.setText(QStringLiteral("4:58 left"));
    settled.resize(settled.sizeHint());

    StatusPill pill;
    pill.setOn(true);
    pill.setText(QStringLiteral("4:59 left"));
    pill.show();
    // Both pills need the same size, or their pictures could never be equal.
    pill.resize(settled.size());
    const QImage before = rendered(pill);

    pill.setText(QStringLiteral("4:58 left"));
    QVERIFY(pill.isRolling());
    // The clock has not moved since the change, so the first frame of the roll must still be the
    // old text exactly.
    QCOMPARE(rendered(pill), before);
    now += 0.1;
    const QImage rolling = rendered(pill);
    QVERIFY2(rolling != before && rolling != rendered(settled), "halfway it shows neither text whole");
    now += 10;
    // Moving the clock is enough to end the roll; no event is processed in between.
    QVERIFY(!pill.isRolling());
    QCOMPARE(rendered(pill), rendered(settled));
}

void tst_StatusPill::rollStaysInsideTheCapsule_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("grown"); // whether the layout has given the pill its new width yet
    QTest::newRow("starting, before the pill grows")
        << QStringLiteral("Idle") << QStringLiteral("4:59 left") << false;
    QTest::newRow("starting, grown") << QStringLiteral("Idle") << QStringLiteral("4:59 left") << true;
    QTest::newRow("without end") << QStringLiteral("Idle") << QStringLiteral("Awake") << true;
    QTest::newRow("stopping") << QStringLiteral("0:01 left") << QStringLiteral("Idle") << false;
}

// Keep Awake starting: the old word leaves upwards, the new one comes from below. Every pixel
// on the capsule's border or outside it stays as the empty capsule draws it, frame by frame.
void tst_StatusPill::rollStaysInsideTheCapsule() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, grown);
    double now = 1000;
    AnimationClock::shared().setTimeSource([&now] { return now; });

    StatusPill pill;
    pill.setText(from);
    pill.show();
    // Measured while the pill still holds the old text. Unless the row says it has grown, the roll
    // has to make do with this width.
    QSize size = pill.sizeHint();
    pill.setOn(true);
    pill.setText(to);
    if (grown)
        size = pill.sizeHint();
    pill.resize(size);

    // In the same state and size but without text, so any difference outside the capsule comes
    // from the rolling characters.
    StatusPill empty;
    empty.setOn(true);
    empty.show();
    empty.resize(size);
    const QImage capsule = rendered(empty);

    // The half-pixel inset puts the edge on the centres of the outermost pixels. For a pill 24
    // high the shape is 23 high with a corner radius of 11.5.
    const QRectF edge = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath inside;
    inside.addRoundedRect(edge, edge.height() / 2, edge.height() / 2);
    int frames = 0;
    // The limit is two seconds of frames, so a roll that never finishes fails the last check and
    // does not hang the test.
    for (; pill.isRolling() && frames < 120; ++frames) {
        const QImage frame = rendered(pill);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Judged by the pixel's centre. Inside, the text may draw as it likes.
                if (inside.contains(QPointF(x + 0.5, y + 0.5)))
                    continue;
                QVERIFY2(frame.pixel(x, y) == capsule.pixel(x, y),
                         qPrintable(QStringLiteral("ink at %1,%2 of %3x%4, %5 ms into the roll")
                                        .arg(x)
                                        .arg(y)
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(frames * 1000 / 60)));
            }
        }
        now += 1.0 / 60;
    }
    // Without a minimum number of frames, a roll that never started would pass with no pixel
    // compared.
    QVERIFY2(frames > 5 && !pill.isRolling(), "the roll ran and ended");
}

SORVANEL_TEST_MAIN(tst_StatusPill)
#include "tst_StatusPill.moc"
