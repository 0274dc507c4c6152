// SPDX-License-Identifier: GPL-3.0-or-later
#include "Schedule.h"
#include "Utc.h"

#include <QtTest>

namespace {

// Three zones that change their clocks and one that does not. They are named here so that the
// machine's own zone plays no part.
const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
const QTimeZone newYork(QByteArrayLiteral("America/New_York"));
const QTimeZone santiago(QByteArrayLiteral("America/Santiago")); // changes its clocks at midnight
const QTimeZone utcZone = QTimeZone::utc();

// A wall-clock reading that exists exactly once in `zone`.
QDateTime at(int y, int mo, int d, int h, int mi = 0, int s = 0, const QTimeZone& zone = berlin) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone);
}

// Names a moment without doubt. The rows use it where a wall-clock reading is skipped or occurs
// twice.
QDateTime utc(int y, int mo, int d, int h, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Utc::zone());
}

// Compares moments and not readings: the same instant written in two zones gives the same text. A
// missing and an invalid date both become "absent", and a failure shows a readable time.
QString text(const std::optional<QDateTime>& date) {
    return date && date->isValid() ? date->toUTC().toString(Qt::ISODate) : QStringLiteral("absent");
}

// The data tables hold plain QDateTime columns, with an invalid date meaning that there is none.
// This turns such a cell into the optional the schedule expects.
std::optional<QDateTime> maybe(const QDateTime& date) {
    return date.isValid() ? std::optional(date) : std::nullopt;
}

} // namespace

// Checks the schedule's arithmetic without a model or a timer. previousSlot finds the latest slot
// before a moment, and slotIsDue compares that slot with the last tidy and the baseline; check()
// runs the two in a row as one decision. Zone and time are passed in everywhere, so each row gives
// the same result on any machine and day.
class ScheduleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(berlin.isValid() && newYork.isValid() && santiago.isValid(), "time zone data missing");
    }

    void weekdays() {
        // The setting counts from Sunday as 1 to Saturday as 7, Qt from Monday as 1 to Sunday as
        // 7. So 2 becomes 1 and 1 becomes 7.
        QCOMPARE(QDate(2026, 3, 2).dayOfWeek(), Schedule::qtDayOfWeek(2)); // a Monday
        QCOMPARE(Schedule::qtDayOfWeek(1), int(Qt::Sunday));
        QCOMPARE(Schedule::qtDayOfWeek(7), int(Qt::Saturday));
        for (int weekday = 1; weekday <= 7; ++weekday)
            QCOMPARE(Schedule::weekdayFromQt(Schedule::qtDayOfWeek(weekday)), weekday);
        // Numbers outside 1 to 7 give 0, which is no weekday in either count.
        QCOMPARE(Schedule::qtDayOfWeek(0), 0);
        QCOMPARE(Schedule::qtDayOfWeek(8), 0);
        QCOMPARE(Schedule::weekdayFromQt(0), 0);
    }

    void previousSlot_data() {
        QTest::addColumn<AutoTidy>("schedule");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QDateTime>("before");
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QDateTime>("expected"); // invalid: absent

        // The zone is the last parameter so that rows for Berlin can leave it out, but it is
        // streamed before the expected value to match the order of the columns.
        const auto row = [](const char* name, AutoTidy schedule, int hour, int weekday,
                            const QDateTime& before, const QDateTime& expected,
                            const QTimeZone& zone = berlin) {
            QTest::newRow(name) << schedule << hour << weekday << before << zone << expected;
        };
        const auto daily = AutoTidy::daily, weekly = AutoTidy::weekly, monthly = AutoTidy::monthly;

        row("daily, two minutes past", daily, 4, 1, at(2026, 6, 10, 4, 2), at(2026, 6, 10, 4));
        row("daily, before today's hour", daily, 4, 1, at(2026, 6, 10, 3, 59), at(2026, 6, 9, 4));
        // A slot must lie strictly before the check, so at 04:00:00 the answer is still
        // yesterday's; one second later it is today's.
        row("daily, exactly at the slot", daily, 4, 1, at(2026, 6, 10, 4), at(2026, 6, 9, 4));
        row("daily, a second after", daily, 4, 1, at(2026, 6, 10, 4, 0, 1), at(2026, 6, 10, 4));
        row("daily, midnight", daily, 0, 1, at(2026, 6, 10, 0, 0, 1), at(2026, 6, 10, 0));
        row("daily, 23:00 late in the day", daily, 23, 1, at(2026, 6, 10, 22), at(2026, 6, 9, 23));
        row("daily, on New Year's Day", daily, 4, 1, at(2027, 1, 1, 3), at(2026, 12, 31, 4));
        // Weekday 9 does not exist, but a daily schedule never looks at it. The weekly rows
        // further down show that 0 and 8 give no slot there.
        row("daily ignores the weekday", daily, 4, 9, at(2026, 6, 10, 5), at(2026, 6, 10, 4));

        row("weekly Monday, checked Wednesday", weekly, 4, 2, at(2026, 3, 4, 9), at(2026, 3, 2, 4));
        // It is the right weekday but an hour too early, so the slot is a whole week back: Monday
        // 23 February.
        row("weekly Monday, checked Monday 03:00", weekly, 4, 2, at(2026, 3, 2, 3), at(2026, 2, 23, 4));
        row("weekly Monday, exactly at the slot", weekly, 4, 2, at(2026, 3, 2, 4), at(2026, 2, 23, 4));
        row("weekly Sunday (1)", weekly, 4, 1, at(2026, 3, 4, 9), at(2026, 3, 1, 4));
        // Saturday has the highest number but is the day before Sunday 1 March, so the search
        // crosses into February.
        row("weekly Saturday (7)", weekly, 4, 7, at(2026, 3, 4, 9), at(2026, 2, 28, 4));

        // Monthly slots fall on the 1st. At 03:00 on the 1st this month's slot is still to come,
        // so May's is the latest.
        row("monthly, the 1st at 03:00", monthly, 4, 1, at(2026, 6, 1, 3), at(2026, 5, 1, 4));
        row("monthly, mid-month", monthly, 4, 1, at(2026, 6, 17, 12), at(2026, 6, 1, 4));
        row("monthly, exactly at the slot", monthly, 4, 1, at(2026, 6, 1, 4), at(2026, 5, 1, 4));
        row("monthly, early January", monthly, 4, 1, at(2027, 1, 1, 3), at(2026, 12, 1, 4));
        row("monthly, mid-January", monthly, 4, 1, at(2027, 1, 15, 3), at(2027, 1, 1, 4));

        // No slot exists when the schedule is off, when the hour or a weekly weekday is out of
        // range, or when the moment is invalid. The empty braces make an invalid QDateTime, which
        // stands for absent.
        row("off", AutoTidy::off, 4, 1, at(2026, 6, 10, 12), {});
        row("hour 24", daily, 24, 1, at(2026, 6, 10, 12), {});
        row("hour -1", daily, -1, 1, at(2026, 6, 10, 12), {});
        row("weekly weekday 0", weekly, 4, 0, at(2026, 6, 10, 12), {});
        row("weekly weekday 8", weekly, 4, 8, at(2026, 6, 10, 12), {});
        row("invalid before", daily, 4, 1, QDateTime(), {});

        // 29 March 2026 in Berlin: 02:00 +01:00 jumps to 03:00 +02:00 (01:00 UTC).
        row("spring gap: hour 2 becomes 03:00", daily, 2, 1, at(2026, 3, 29, 12), utc(2026, 3, 29, 1));
        row("spring gap: a second after 03:00", daily, 2, 1, at(2026, 3, 29, 3, 0, 1), utc(2026, 3, 29, 1));
        // 03:00 +02:00 is itself the moved slot, 01:00 UTC, and so not before the check. The day
        // before has a normal 02:00, which is the answer.
        row("spring gap: exactly 03:00 is not before", daily, 2, 1, at(2026, 3, 29, 3), at(2026, 3, 28, 2));
        row("spring gap: weekly Sunday", weekly, 2, 1, at(2026, 3, 30, 12), utc(2026, 3, 29, 1));
        // 25 October 2026 in Berlin: 03:00 +02:00 goes back to 02:00 +01:00; 02:00 +02:00 is 00:00 UTC.
        row("fall back: the first 02:00", daily, 2, 1, at(2026, 10, 25, 12), utc(2026, 10, 25, 0));
        // 01:30 UTC is 02:30 in the second pass. The second 02:00, at 01:00 UTC, is not a slot of
        // its own; otherwise a daily schedule would tidy twice that night.
        row("fall back: checked in the repeat", daily, 2, 1, utc(2026, 10, 25, 1, 30), utc(2026, 10, 25, 0));
        row("fall back: checked in the first pass", daily, 2, 1, utc(2026, 10, 25, 0, 30),
            utc(2026, 10, 25, 0));
        // Checked at the first 02:00 itself, the answer is the day before: 02:00 +02:00 on the
        // 24th, which is 00:00 UTC.
        row("fall back: exactly the first 02:00", daily, 2, 1, utc(2026, 10, 25, 0), utc(2026, 10, 24, 0));
        row("fall back: hour 3 once", daily, 3, 1, at(2026, 10, 25, 12), utc(2026, 10, 25, 2));

        // 02:00 is skipped, so the slot is 03:00 -04:00, which is 07:00 UTC.
        row("New York spring gap", daily, 2, 1, at(2026, 3, 8, 12, 0, 0, newYork), utc(2026, 3, 8, 7),
            newYork);
        // The first 01:00 still has -04:00 and so is 05:00 UTC; the repeat an hour later does not
        // count.
        row("New York fall back: first 01:00", daily, 1, 1, at(2026, 11, 1, 12, 0, 0, newYork),
            utc(2026, 11, 1, 5), newYork);
        row("UTC", daily, 4, 1, utc(2026, 6, 10, 12), utc(2026, 6, 10, 4), utcZone);
        // The same moment in two zones: 02:30 UTC is 04:30 on the 10th in Berlin, just past the
        // slot, but 22:30 on the 9th in New York, where the latest slot is 04:00 on the 9th, or
        // 08:00 UTC.
        row("the zone decides the day, Berlin", daily, 4, 1, utc(2026, 6, 10, 2, 30), utc(2026, 6, 10, 2));
        row("the zone decides the day, New York", daily, 4, 1, utc(2026, 6, 10, 2, 30), utc(2026, 6, 9, 8),
            newYork);

        // Santiago: midnight 6 September 2026 (-04:00) skips to 01:00 (-03:00); midnight 5 April 2026
        // (-03:00) goes back to 23:00 on the 4th (-04:00), so 23:00 on the 4th occurs twice.
        row("midnight gap", daily, 0, 1, at(2026, 9, 6, 12, 0, 0, santiago), utc(2026, 9, 6, 4), santiago);
        row("midnight gap, weekly Sunday", weekly, 0, 1, at(2026, 9, 7, 12, 0, 0, santiago),
            utc(2026, 9, 6, 4), santiago);
        // The check at 03:30 UTC is 23:30 in the second pass, already past the repeated 23:00 at
        // 03:00 UTC. The slot is still the first one, 23:00 -03:00, which is 02:00 UTC on the 5th.
        row("23:00 repeated before midnight", daily, 23, 1, utc(2026, 4, 5, 3, 30), utc(2026, 4, 5, 2),
            santiago);
    }

    void previousSlot() {
        QFETCH(AutoTidy, schedule);
        QFETCH(int, hour);
        QFETCH(int, weekday);
        QFETCH(QDateTime, before);
        QFETCH(QTimeZone, zone);
        QFETCH(QDateTime, expected);
        const auto slot = Schedule::previousSlot(schedule, hour, weekday, before, zone);
        QCOMPARE(text(slot), text(maybe(expected)));
        // Holds for every row whatever it expects, so a wrong expected value cannot hide a slot at
        // or after the check.
        if (slot)
            QVERIFY2(*slot < before, "a slot must lie strictly before the check");
    }

    // The check: slot = the latest slot before now; tidy when the later of the last tidy and the
    // baseline lies strictly before it. Times in Berlin, hour 4 unless said.
    void check_data() {
        QTest::addColumn<AutoTidy>("schedule");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("lastTidy");
        QTest::addColumn<QDateTime>("baseline");
        QTest::addColumn<bool>("due");

        // There is no weekday column, as the rows are daily or off; check() passes a fixed one.
        const auto row = [](const char* name, AutoTidy schedule, int hour, const QDateTime& now,
                            const QDateTime& lastTidy, const QDateTime& baseline, bool due) {
            QTest::newRow(name) << schedule << hour << now << lastTidy << baseline << due;
        };
        const auto daily = AutoTidy::daily;
        // Older than every slot in these rows, so in rows that use it the last tidy alone decides.
        const QDateTime monthAgo = at(2026, 5, 10, 12);

        // The slot is 10 June 04:00 and the last tidy 9 June 04:03 lies before it. Less than 24
        // hours have passed, which does not matter: slots are compared, not intervals.
        row("tidied yesterday 04:03, checked 04:02", daily, 4, at(2026, 6, 10, 4, 2), at(2026, 6, 9, 4, 3),
            monthAgo, true);
        row("manual tidy 03:00, checked 04:01", daily, 4, at(2026, 6, 10, 4, 1), at(2026, 6, 10, 3), monthAgo,
            true);
        row("manual tidy 04:00:30 serves the slot", daily, 4, at(2026, 6, 10, 4, 1),
            at(2026, 6, 10, 4, 0, 30), monthAgo, false);
        // Due needs the last tidy strictly before the slot, so one at the same moment has served
        // it.
        row("tidy exactly at the slot serves it", daily, 4, at(2026, 6, 10, 4, 1), at(2026, 6, 10, 4),
            monthAgo, false);
        row("woke at 09:00 after sleeping from 22:00", daily, 4, at(2026, 6, 10, 9), at(2026, 6, 9, 4, 1),
            monthAgo, true);
        row("after the wake tidy, once", daily, 4, at(2026, 6, 10, 9, 5), at(2026, 6, 10, 9, 0, 1), monthAgo,
            false);
        // Only the latest slot is looked at, so missed ones do not add up. The tidy that follows
        // will lie after that slot and settle all of them.
        row("a week of missed slots: one tidy", daily, 4, at(2026, 6, 10, 9), at(2026, 6, 3, 4, 1), monthAgo,
            true);
        // The new slot, today at 02:00, lies before the last tidy at 04:01 and before the baseline
        // of 10:00, so changing the hour does not set off a tidy at once.
        row("hour 4 -> 2 at 10:00: nothing today", daily, 2, at(2026, 6, 10, 10, 5), at(2026, 6, 10, 4, 1),
            at(2026, 6, 10, 10), false);
        row("hour 4 -> 2 at 10:00: tomorrow 02:00", daily, 2, at(2026, 6, 11, 2, 1), at(2026, 6, 10, 4, 1),
            at(2026, 6, 10, 10), true);
        // At 10:05 the latest 11:00 is yesterday's, which is before both dates. Today's becomes
        // the latest after 11:00, as in the next row.
        row("hour 4 -> 11 at 10:00: not yesterday's 11:00", daily, 11, at(2026, 6, 10, 10, 5),
            at(2026, 6, 10, 4, 1), at(2026, 6, 10, 10), false);
        row("hour 4 -> 11 at 10:00: today at 11:00", daily, 11, at(2026, 6, 10, 11, 2), at(2026, 6, 10, 4, 1),
            at(2026, 6, 10, 10), true);
        // The latest slot is 9 June 04:00, eight hours before the store was created, so a new
        // user's files are not tidied straight away.
        row("fresh store: baseline at creation", daily, 4, at(2026, 6, 10, 3), {}, at(2026, 6, 9, 12), false);
        row("fresh store, next morning", daily, 4, at(2026, 6, 10, 4, 1), {}, at(2026, 6, 9, 12), true);
        // With neither a last tidy nor a baseline nothing has served the slot, so it is due. Off
        // has no slot and is never due, whatever is stored.
        row("nothing stored at all", daily, 4, at(2026, 6, 10, 12), {}, {}, true);
        row("off never tidies", AutoTidy::off, 4, at(2026, 6, 10, 12), {}, {}, false);
    }

    void check() {
        QFETCH(AutoTidy, schedule);
        QFETCH(int, hour);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, lastTidy);
        QFETCH(QDateTime, baseline);
        QFETCH(bool, due);
        // The weekday 2 is valid but has no effect on these rows.
        const auto slot = Schedule::previousSlot(schedule, hour, 2, now, berlin);
        QCOMPARE(Schedule::slotIsDue(slot, maybe(lastTidy), maybe(baseline)), due);
    }

    void invalidStoredDatesCountAsDistantPast() {
        const std::optional<QDateTime> slot = at(2026, 6, 10, 4);
        // An invalid stored date must act just like a missing one, so the slot is due here. In the
        // next line the baseline at 05:00 lies after the slot and decides alone. An invalid slot
        // is never due.
        QVERIFY(Schedule::slotIsDue(slot, QDateTime(), std::nullopt));
        QVERIFY(!Schedule::slotIsDue(slot, QDateTime(), at(2026, 6, 10, 5)));
        QVERIFY(!Schedule::slotIsDue(QDateTime(), std::nullopt, std::nullopt));
    }

    void hourLabel_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");

        // The label depends on now because its day decides whether the hour exists. Most rows use
        // an ordinary June day with minutes and seconds, which would show up in the label if they
        // leaked into it.
        const auto row = [](const char* locale, int hour, const char* expected,
                            const QDateTime& now = at(2026, 6, 10, 12, 34, 56)) {
            QTest::addRow("%s %d", locale, hour)
                << QString::fromLatin1(locale) << hour << now << QString::fromUtf8(expected);
        };
        for (const char* locale : {"de_DE", "en_GB"}) {
            row(locale, 0, "00:00");
            row(locale, 4, "04:00");
            row(locale, 12, "12:00");
            row(locale, 16, "16:00");
        }
        row("en_US", 0, "12:00 AM");
        row("en_US", 4, "4:00 AM");
        row("en_US", 12, "12:00 PM");
        row("en_US", 16, "4:00 PM");
        row("C", 4, "04:00"); // its short format has seconds; an hour choice drops them
        row("de_DE", 2, "03:00", at(2026, 3, 29, 12)); // skipped hour: the time the clocks jump to
        // Hour 24 cannot be placed on the day, so the label shows the time of now without its
        // seconds.
        row("de_DE", 24, "12:34", at(2026, 6, 10, 12, 34, 56));
    }

    void hourLabel() {
        QFETCH(QString, locale);
        QFETCH(int, hour);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        // The rows write a plain space before AM/PM; which space goes there is the locale's
        // data (Qt 6.8's has U+202F, Qt 6.4's a plain space), read from its own time format.
        const QLocale theLocale(locale);
        const QString format = theLocale.timeFormat(QLocale::ShortFormat);
        // The position of the A of AM/PM in the format; the character before it is the space the
        // locale uses. Languages without AM/PM may have no A at all, so the result is checked only
        // for the rows that need it.
        const qsizetype period = format.indexOf(QLatin1Char('A'), 0, Qt::CaseInsensitive);
        if (expected.endsWith(QLatin1String(" AM")) || expected.endsWith(QLatin1String(" PM"))) {
            QVERIFY2(period > 0 && format[period - 1].isSpace(), qPrintable(format));
            // The third character from the end is the space: in "4:00 AM" the length is 7 and the
            // index 4. It takes over the locale's character so that the comparison below can be
            // exact.
            expected[expected.size() - 3] = format[period - 1];
        }
        QCOMPARE(Schedule::hourLabel(hour, now, theLocale, berlin), expected);
    }
};

// The schedule needs no GUI, and neither do these tests.
SORVANEL_TEST_GUILESS_MAIN(ScheduleTest)
#include "tst_Schedule.moc"
