// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AutoTidy.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// The automatic tidy's calendar: which moment was the latest slot, and whether it is still unserved.
//
// Wall-clock times are read in the given zone with two daylight-saving rules that Qt does not apply by
// itself (it gives an invalid date-time inside a gap and the later of two repeated times): a time
// skipped by a change becomes the next time that exists, and a time that occurs twice is taken at its
// first occurrence.
namespace Schedule {

// Weekdays are counted 1 = Sunday ... 7 = Saturday in this program; QDate::dayOfWeek() counts
// 1 = Monday ... 7 = Sunday. These two are the only place that converts. Out of range gives 0.
int qtDayOfWeek(int weekday);
int weekdayFromQt(int qtDay);

// The latest moment strictly before `before` at hour:00:00 in `zone` (daily), also on `weekday`
// (weekly) or on the 1st of a month (monthly). Absent when the schedule is off, for an hour outside
// 0-23, a weekly weekday outside 1-7 or an invalid `before`.
std::optional<QDateTime> previousSlot(AutoTidy schedule, int hour, int weekday, const QDateTime& before,
                                      const QTimeZone& zone = QTimeZone::systemTimeZone());

// `hour` o'clock today as a short local time ("4:00 AM", "04:00"), with no date part. On a day where
// that hour is skipped, the time the clocks jump to; for an hour outside 0-23, the time of `now`.
QString hourLabel(int hour, const QDateTime& now = QDateTime::currentDateTime(),
                  const QLocale& locale = QLocale(), const QTimeZone& zone = QTimeZone::systemTimeZone());

// Whether `slot` still needs a tidy: nothing (no tidy, no schedule change) happened at or after it.
// Absent or invalid dates count as the distant past; an absent slot is never due.
bool slotIsDue(const std::optional<QDateTime>& slot, const std::optional<QDateTime>& lastTidy,
               const std::optional<QDateTime>& baseline);

} // namespace Schedule
