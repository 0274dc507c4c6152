// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnimationClock.h"
#include "RollingText.h"
#include "StatusPill.h"

#include <QtTest>

namespace {

QImage rendered(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

class tst_StatusPill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { AnimationClock::shared().setTimeSource({}); }
    void changedCharactersRoll_data();
    void changedCharactersRoll();
    void newTextRollsIn();
};

void tst_StatusPill::changedCharactersRoll_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("rolls"); // one mark per character of `to`
    QTest::newRow("last digit") << QStringLiteral("4:59 left") << QStringLiteral("4:58 left")
                                << QStringLiteral("___x_____");
    QTest::newRow("carry into a new column")
        << QStringLiteral("9:59") << QStringLiteral("10:00") << QStringLiteral("xx_xx");
    QTest::newRow("shorter") << QStringLiteral("10 min") << QStringLiteral("9 min")
                             << QStringLiteral("x____");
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
    StatusPill settled;
    settled.setOn(true);
    settled.setText(QStringLiteral("4:58 left"));
    settled.resize(settled.sizeHint());

    StatusPill pill;
    pill.setOn(true);
    pill.setText(QStringLiteral("4:59 left"));
    pill.show();
    pill.resize(settled.size());
    const QImage before = rendered(pill);

    pill.setText(QStringLiteral("4:58 left"));
    QVERIFY(pill.isRolling());
    QCOMPARE(rendered(pill), before);
    now += 0.1;
    const QImage rolling = rendered(pill);
    QVERIFY2(rolling != before && rolling != rendered(settled), "halfway it shows neither text whole");
    now += 10;
    QVERIFY(!pill.isRolling());
    QCOMPARE(rendered(pill), rendered(settled));
}

SORVANEL_TEST_MAIN(tst_StatusPill)
#include "tst_StatusPill.moc"
