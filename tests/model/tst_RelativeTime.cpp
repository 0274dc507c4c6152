// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelativeTime.h"
#include "Utc.h"

#include <QTimeZone>
#include <QtTest>

namespace {

// A fixed zone keeps the results independent of the machine's own, and it has the clock changes
// that some rows need.
const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));

QDateTime at(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), berlin);
}

} // namespace

// Checks the wording of a time relative to another, row by row. Each row gives the date, the
// moment it is seen from and the expected phrase; now is passed in, so no clock is involved. The
// rows sit on both sides of each boundary where the unit changes.
class RelativeTimeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without zone data the dates built from berlin would be invalid and the rows would fail for a
    // misleading reason.
    void initTestCase() { QVERIFY2(berlin.isValid(), "time zone data missing"); }

    void phrase_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");

        const QDateTime noon = at(2026, 6, 10, 12);
        const auto row = [](const char* name, const QDateTime& date, const QDateTime& now,
                            const char* expected) {
            QTest::newRow(name) << date << now << QString::fromUtf8(expected);
        };
        // Counts back in elapsed seconds from noon; rows about calendar days, months or clock
        // changes name both dates instead.
        const auto ago = [&](const char* name, qint64 seconds, const char* expected) {
            row(name, noon.addSecs(-seconds), noon, expected);
        };

        ago("same moment", 0, "now");
        row("half a second", noon.addMSecs(-500), noon, "now");
        ago("1 second", 1, "1 second ago");
        ago("5 seconds", 5, "5 seconds ago");
        ago("59 seconds", 59, "59 seconds ago");
        ago("60 seconds", 60, "1 minute ago");
        // Units are cut off, not rounded: 119 seconds are still 1 minute, and 2:59 hours below are
        // 2 hours.
        ago("1:59", 119, "1 minute ago");
        ago("2 minutes", 120, "2 minutes ago");
        ago("59:59", 3599, "59 minutes ago");
        ago("1 hour", 3600, "1 hour ago");
        ago("2 hours", 2 * 3600 + 59 * 60, "2 hours ago");
        // Below 24 hours the elapsed time decides, even when midnight lies between.
        ago("23 hours: yesterday 13:00", 23 * 3600, "23 hours ago");
        row("yesterday 23:00 seen at 01:00", at(2026, 6, 9, 23), at(2026, 6, 10, 1), "2 hours ago");
        ago("24 hours", 24 * 3600, "yesterday");
        // From 24 hours on calendar days count: these 46 hours cross one midnight and give
        // "yesterday", while the 26 hours in the next row cross two and give "2 days ago".
        row("yesterday 01:00 seen at 23:00", at(2026, 6, 9, 1), at(2026, 6, 10, 23), "yesterday");
        row("two days back, 26 hours", at(2026, 6, 8, 23), at(2026, 6, 10, 1), "2 days ago");
        row("6 days", at(2026, 6, 4, 12), noon, "6 days ago");
        row("7 days", at(2026, 6, 3, 12), noon, "1 week ago");
        row("13 days", at(2026, 5, 28, 12), noon, "1 week ago");
        row("14 days", at(2026, 5, 27, 12), noon, "2 weeks ago");
        // 11 May to 10 June is 30 days, one short of the same day a month earlier, so weeks are
        // still used: 30 / 7 gives 4.
        row("30 days, not yet a month", at(2026, 5, 11, 12), noon, "4 weeks ago");
        row("a calendar month", at(2026, 5, 10, 12), noon, "1 month ago");
        // February has no 31st, so its last day completes the month, although only 28 days have
        // passed.
        row("31 January to 28 February", at(2026, 1, 31, 12), at(2026, 2, 28, 12), "1 month ago");
        row("11 months", at(2025, 7, 10, 12), noon, "11 months ago");
        row("1 year", at(2025, 6, 10, 12), noon, "1 year ago");
        row("23 months", at(2024, 7, 10, 12), noon, "1 year ago");
        row("2 years", at(2024, 6, 10, 12), noon, "2 years ago");

        // 25 October 2026 in Berlin has 25 hours.
        row("24.5 hours on one long day", at(2026, 10, 25, 0), at(2026, 10, 25, 23, 30), "24 hours ago");
        // Days are read in now's zone: 23:00 UTC on the 8th is 01:00 on the 9th in Berlin.
        row("date given in UTC", QDateTime(QDate(2026, 6, 8), QTime(23, 0), Utc::zone()), noon, "yesterday");

        // After the clock was set back, the last tidy lies ahead.
        row("in 1 second", noon.addSecs(1), noon, "in 1 second");
        // The future uses the same units and limits as the past, with "in" and "tomorrow".
        row("in 5 minutes", noon.addSecs(5 * 60), noon, "in 5 minutes");
        row("in 2 hours", noon.addSecs(2 * 3600), noon, "in 2 hours");
        row("tomorrow", at(2026, 6, 11, 12), noon, "tomorrow");
        row("in 3 days", at(2026, 6, 13, 12), noon, "in 3 days");
        row("in 1 week", at(2026, 6, 17, 12), noon, "in 1 week");
        row("in 2 months", at(2026, 8, 10, 12), noon, "in 2 months");
        row("in 1 year", at(2027, 6, 10, 12), noon, "in 1 year");
        // An invalid date gives an empty text, not an error.
        row("invalid date", QDateTime(), noon, "");
    }

    void phrase() {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(RelativeTime::phrase(date, now), expected);
    }
};

SORVANEL_TEST_GUILESS_MAIN(RelativeTimeTest)
#include "tst_RelativeTime.moc"
