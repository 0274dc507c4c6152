// SPDX-License-Identifier: GPL-3.0-or-later
#include "Schedule.h"

#include "Utc.h"

#include <algorithm>

namespace {

constexpr qint64 secondsPerDay = 24 * 3600;

QDateTime utcAt(qint64 secs) {
    return QDateTime::fromSecsSinceEpoch(secs, Utc::zone());
}

// The first instant whose wall clock in `zone` reads `time` on `date`, or, when a daylight-saving
// change skips that reading, the instant of the change (the next wall-clock time that exists).
std::optional<QDateTime> firstMoment(QDate date, QTime time, const QTimeZone& zone) {
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // The reading as seconds since the epoch "if the zone were UTC"; instant + offset = reading.
    const qint64 reading = QDateTime(date, time, Utc::zone()).toSecsSinceEpoch();
    // Offsets never exceed a day, so every offset that could apply is in effect within two days.
    const QDateTime from = utcAt(reading - 2 * secondsPerDay);
    const auto transitions = zone.transitions(from, utcAt(reading + 2 * secondsPerDay));

    std::optional<qint64> first;
    const auto consider = [&](int offset) {
        const qint64 instant = reading - offset;
        if (zone.offsetFromUtc(utcAt(instant)) == offset && (!first || instant < *first))
            first = instant;
    };
    consider(zone.offsetFromUtc(from));
    for (const auto& transition : transitions)
        consider(transition.offsetFromUtc);
    if (first)
        return utcAt(*first).toTimeZone(zone);

    // A gap: the change whose skipped readings [at + old offset, at + new offset) hold ours.
    int offsetBefore = zone.offsetFromUtc(from);
    for (const auto& transition : transitions) {
        const qint64 at = transition.atUtc.toSecsSinceEpoch();
        if (at + offsetBefore <= reading && reading < at + transition.offsetFromUtc)
            return transition.atUtc.toTimeZone(zone);
        offsetBefore = transition.offsetFromUtc;
    }
    return std::nullopt;
}

// The latest date on or before `day` on which the schedule has a slot.
QDate latestSlotDay(AutoTidy schedule, int weekday, QDate day) {
    switch (schedule) {
    case AutoTidy::daily:
        return day;
    case AutoTidy::weekly:
        return day.addDays(-((day.dayOfWeek() - Schedule::qtDayOfWeek(weekday) + 7) % 7));
    case AutoTidy::monthly:
        return QDate(day.year(), day.month(), 1);
    case AutoTidy::off:
        break;
    }
    return {};
}

QDate slotDayBefore(AutoTidy schedule, QDate day) {
    switch (schedule) {
    case AutoTidy::daily:
        return day.addDays(-1);
    case AutoTidy::weekly:
        return day.addDays(-7);
    case AutoTidy::monthly:
        return day.addMonths(-1);
    case AutoTidy::off:
        break;
    }
    return {};
}

bool validHour(int hour) {
    return hour >= 0 && hour <= 23;
}

} // namespace

int Schedule::qtDayOfWeek(int weekday) {
    if (weekday < 1 || weekday > 7)
        return 0;
    return weekday == 1 ? 7 : weekday - 1;
}

int Schedule::weekdayFromQt(int qtDay) {
    if (qtDay < 1 || qtDay > 7)
        return 0;
    return qtDay == 7 ? 1 : qtDay + 1;
}

std::optional<QDateTime> Schedule::previousSlot(AutoTidy schedule, int hour, int weekday,
                                                const QDateTime& before, const QTimeZone& zone) {
    if (schedule == AutoTidy::off || !validHour(hour) || !before.isValid() || !zone.isValid())
        return std::nullopt;
    if (schedule == AutoTidy::weekly && qtDayOfWeek(weekday) == 0)
        return std::nullopt;
    // Start a day late: across a backward change, tomorrow's first readings can precede `before`. A gap
    // only ever moves a slot later, so the slots found walking back only get earlier; a few suffice.
    QDate day = latestSlotDay(schedule, weekday, before.toTimeZone(zone).date().addDays(1));
    for (int tries = 0; tries < 4 && day.isValid(); ++tries, day = slotDayBefore(schedule, day)) {
        const auto slot = firstMoment(day, QTime(hour, 0), zone);
        if (slot && *slot < before)
            return slot;
    }
    return std::nullopt;
}

QString Schedule::hourLabel(int hour, const QDateTime& now, const QLocale& locale, const QTimeZone& zone) {
    std::optional<QDateTime> moment;
    if (validHour(hour))
        moment = firstMoment(now.toTimeZone(zone).date(), QTime(hour, 0), zone);
    // The C locale's short format carries seconds; an hour choice never needs them.
    const QString format = locale.timeFormat(QLocale::ShortFormat).remove(QStringLiteral(":ss"));
    return locale.toString(moment.value_or(now).toTimeZone(zone).time(), format);
}

bool Schedule::slotIsDue(const std::optional<QDateTime>& slot, const std::optional<QDateTime>& lastTidy,
                         const std::optional<QDateTime>& baseline) {
    if (!slot || !slot->isValid())
        return false;
    const auto known = [](const std::optional<QDateTime>& date) { return date && date->isValid(); };
    if (!known(lastTidy) && !known(baseline))
        return true;
    const QDateTime reference = !known(lastTidy)   ? *baseline
                                : !known(baseline) ? *lastTidy
                                                   : std::max(*lastTidy, *baseline);
    return reference < *slot;
}
