// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelativeTime.h"

#include <QTimeZone>

#include <cstdlib>

namespace {

// Words the distance between two moments in English. phrase() tries the short units first:
// seconds, minutes and hours come from elapsed time, while days and longer units come from
// calendar dates. counted() adds the plural and placed() the direction.
QString counted(qint64 count, QLatin1String unit) {
    return QString::number(count) + QLatin1Char(' ') + unit + (count == 1 ? QString() : QStringLiteral("s"));
}

QString placed(const QString& amount, bool past) {
    return past ? amount + QLatin1String(" ago") : QLatin1String("in ") + amount;
}

// Whole calendar months from `from` to `to` (from <= to); a month from the 31st ends on the last day.
int wholeMonths(QDate from, QDate to) {
    // The first count ignores the day of the month. 15 March to 14 April gives 1, but 15 April is
    // past the end, so it drops to 0.
    int months = (to.year() - from.year()) * 12 + to.month() - from.month();
    if (from.addMonths(months) > to)
        --months;
    return months;
}

} // namespace

QString RelativeTime::phrase(const QDateTime& date, const QDateTime& now) {
    if (!date.isValid() || !now.isValid())
        return {};
    const qint64 seconds = date.secsTo(now);
    const bool past = seconds >= 0;
    const qint64 span = std::llabs(seconds);
    if (span == 0)
        return QStringLiteral("now");
    if (span < 60)
        return placed(counted(span, QLatin1String("second")), past);
    if (span < 3600)
        return placed(counted(span / 60, QLatin1String("minute")), past);

    const QTimeZone zone = now.timeZone();
    // Swapped for a future date, so that `days` is not negative and wholeMonths() gets its dates
    // in order.
    const QDate earlier = (past ? date : now).toTimeZone(zone).date();
    const QDate later = (past ? now : date).toTimeZone(zone).date();
    const qint64 days = earlier.daysTo(later);
    // A day that repeats an hour can hold 24 hours and more.
    if (span < 24 * 3600 || days == 0)
        return placed(counted(span / 3600, QLatin1String("hour")), past);
    if (days == 1)
        return past ? QStringLiteral("yesterday") : QStringLiteral("tomorrow");

    const int months = wholeMonths(earlier, later);
    // Division drops the remainder: 23 months are "1 year ago".
    if (months >= 12)
        return placed(counted(months / 12, QLatin1String("year")), past);
    if (months >= 1)
        return placed(counted(months, QLatin1String("month")), past);
    // Reached only below one whole month, so 30 days at most, which gives 4 weeks.
    if (days >= 7)
        return placed(counted(days / 7, QLatin1String("week")), past);
    return placed(counted(days, QLatin1String("day")), past);
}
