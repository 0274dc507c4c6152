// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tidier.h"
#include "Utc.h"

#include <QLocale>
#include <QtTest>

namespace {

// Fixed zones keep the expected paths independent of the zone of the machine.
const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
const QTimeZone newYork(QByteArrayLiteral("America/New_York"));

// Noon in `zone`, well away from any day boundary.
QDateTime noon(int y, int m, int d, const QTimeZone& zone = berlin) {
    return QDateTime(QDate(y, m, d), QTime(12, 0), zone);
}

} // namespace

// Checks the relative path Tidier::path() builds from a date, a grouping and a zone. The rows
// centre on the cases where the calendar disagrees with itself: weeks over a month or year end,
// and instants that fall on different days in two zones.
class DatedFoldersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A failure here stops the whole test, instead of rows failing one by one with misleading
    // paths.
    void initTestCase() { QVERIFY2(berlin.isValid() && newYork.isValid(), "time zone data missing"); }

    // The default locale belongs to the process, so it is put back even after a failed row.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void path_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<Grouping>("grouping");
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QString>("expected");

        const auto row = [](const char* name, const QDateTime& date, Grouping grouping, const char* expected,
                            const QTimeZone& zone = berlin) {
            QTest::newRow(name) << date << grouping << zone << QString::fromUtf8(expected);
        };
        row("3 Dec 2026, day", noon(2026, 12, 3), Grouping::day, "2026/202612-Dec/2026 December 03");
        // 3 December 2026 is a Thursday and its week began on Monday, 30 November. The year and
        // month folders follow that Monday, so a week is never split over two months.
        row("3 Dec 2026, week: Monday in November", noon(2026, 12, 3), Grouping::week,
            "2026/202611-Nov/2026 Week 49");
        row("3 Dec 2026, month", noon(2026, 12, 3), Grouping::month, "2026/202612-Dec");
        row("30 Nov 2026, week: its own Monday", noon(2026, 11, 30), Grouping::week,
            "2026/202611-Nov/2026 Week 49");
        row("6 Dec 2026, week: Sunday ends the week", noon(2026, 12, 6), Grouping::week,
            "2026/202611-Nov/2026 Week 49");
        row("1 Jan 2027, week 53 of 2026", noon(2027, 1, 1), Grouping::week, "2026/202612-Dec/2026 Week 53");
        // The week name carries the ISO year, the folders above it the year of the Monday. This
        // Monday is still in 2024 but opens week 1 of 2025, so both years appear in one path.
        row("30 Dec 2024, week 1 of 2025", noon(2024, 12, 30), Grouping::week,
            "2024/202412-Dec/2025 Week 01");
        row("1 Jan 2026, week 1 of 2026", noon(2026, 1, 1), Grouping::week, "2025/202512-Dec/2026 Week 01");
        row("3 Jan 2021, Sunday of week 53", noon(2021, 1, 3), Grouping::week,
            "2020/202012-Dec/2020 Week 53");
        row("5 Mar 2026, day zero-padded", noon(2026, 3, 5), Grouping::day, "2026/202603-Mar/2026 March 05");
        row("5 Mar 2026, week zero-padded", noon(2026, 3, 5), Grouping::week, "2026/202603-Mar/2026 Week 10");

        // One instant: 23:30 on 3 December in New York is 05:30 on 4 December in Berlin.
        const QDateTime instant(QDate(2026, 12, 3), QTime(23, 30), newYork);
        row("late in New York", instant, Grouping::day, "2026/202612-Dec/2026 December 03", newYork);
        row("same instant in Berlin", instant, Grouping::day, "2026/202612-Dec/2026 December 04", berlin);
        // 23:30 UTC on 31 December is already next year at +01:00.
        const QDateTime newYear(QDate(2026, 12, 31), QTime(23, 30), Utc::zone());
        row("year end in UTC", newYear, Grouping::month, "2026/202612-Dec", QTimeZone::utc());
        // The offset is in seconds: 3600 moves 23:30 to 00:30 on 1 January 2027.
        row("year end at +01:00", newYear, Grouping::month, "2027/202701-Jan", QTimeZone(3600));
    }

    void path() {
        QFETCH(QDateTime, date);
        QFETCH(Grouping, grouping);
        QFETCH(QTimeZone, zone);
        QFETCH(QString, expected);
        QCOMPARE(Tidier::path(date, grouping, zone), expected);
    }

    void namesStayEnglishInAnyLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("German") << QStringLiteral("de_DE");
        QTest::newRow("Arabic (non-ASCII digits)") << QStringLiteral("ar_EG");
        QTest::newRow("Japanese") << QStringLiteral("ja_JP");
    }

    void namesStayEnglishInAnyLocale() {
        QFETCH(QString, locale);
        // A name formatted through the default locale would change here, to "März" or to Arabic
        // digits for instance, and the same date would get a second folder.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(Tidier::path(noon(2026, 3, 5), Grouping::day, berlin),
                 QStringLiteral("2026/202603-Mar/2026 March 05"));
        QCOMPARE(Tidier::path(noon(2026, 12, 3), Grouping::week, berlin),
                 QStringLiteral("2026/202611-Nov/2026 Week 49"));
    }

    // An empty result lets a caller tell a null date from a real folder.
    void invalidDateGivesNoPath() { QVERIFY(Tidier::path(QDateTime(), Grouping::day, berlin).isEmpty()); }
};

SORVANEL_TEST_GUILESS_MAIN(DatedFoldersTest)
#include "tst_DatedFolders.moc"
