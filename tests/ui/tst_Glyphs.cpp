// SPDX-License-Identifier: GPL-3.0-or-later
#include "Glyphs.h"

#include <QtTest>

// Takes each listed symbol name through the lookup to a glyph and back, then draws it at three
// font weights and measures the bounds of the path. A glyph passes if it is neither almost empty
// nor larger than the rectangle it was given.
class tst_Glyphs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyNameDrawsInsideItsRectangle_data();
    void everyNameDrawsInsideItsRectangle();
};

void tst_Glyphs::everyNameDrawsInsideItsRectangle_data() {
    QTest::addColumn<QString>("name");
    // Each name becomes a data row of its own, so a failure names the glyph. A glyph missing from
    // this list is not tested.
    const char* names[] = {"sparkles",
                           "checkmark",
                           "arrow.uturn.backward",
                           "archivebox",
                           "eye",
                           "eye.slash",
                           "timer",
                           "rectangle.on.rectangle",
                           "gearshape",
                           "power.circle",
                           "info.circle",
                           "lock",
                           "lock.open",
                           "folder",
                           "xmark",
                           "exclamationmark.circle.fill",
                           "chevron.right",
                           "chevron.up.chevron.down",
                           "power",
                           "infinity"};
    for (const char* name : names)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_Glyphs::everyNameDrawsInsideItsRectangle() {
    QFETCH(QString, name);
    const std::optional<Glyph> glyph = Glyphs::fromName(name);
    // Ends the row before the empty optional could be dereferenced below.
    QVERIFY2(glyph, "no glyph of that name");
    QCOMPARE(Glyphs::name(*glyph), name);

    // A wide rectangle away from the origin; the heaviest weight reaches furthest.
    const QRectF rect(7, 3, 40, 24);
    for (int weight : {int(QFont::Thin), int(QFont::Normal), int(QFont::Black)}) {
        const QRectF drawn = Glyphs::path(*glyph, rect, weight).boundingRect();
        // Both sides are measured against the height, the shorter side: at 24 the drawing must be
        // over 6 wide and 6 high.
        QVERIFY2(drawn.width() > rect.height() * 0.25 && drawn.height() > rect.height() * 0.25,
                 qPrintable(QStringLiteral("weight %1 draws almost nothing").arg(weight)));
        // The margin of 0.01 absorbs rounding in the path's arithmetic, so x may run from 6.99 to
        // 47.01.
        QVERIFY2(rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(drawn),
                 qPrintable(QStringLiteral("weight %1 draws outside the rectangle").arg(weight)));
    }
}

SORVANEL_TEST_MAIN(tst_Glyphs)
#include "tst_Glyphs.moc"
