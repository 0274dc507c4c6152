// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tidier.h"

#include <QLocale>

namespace {

// The C locale keeps month names English and digits ASCII whatever the user's language:
// these names are folders in the user's archive and must not change with a setting.
QString formatted(const QDate& date, const QString& pattern) {
    return QLocale::c().toString(date, pattern);
}

QString year(const QDate& date) {
    return formatted(date, QStringLiteral("yyyy"));
}
QString month(const QDate& date) {
    return formatted(date, QStringLiteral("yyyyMM-MMM"));
}
QString day(const QDate& date) {
    return formatted(date, QStringLiteral("yyyy MMMM dd"));
}

QString weekLabel(const QDate& date) {
    int weekYear = 0;
    const int week = date.weekNumber(&weekYear);
    return QStringLiteral("%1 Week %2").arg(weekYear).arg(week, 2, 10, QLatin1Char('0'));
}

} // namespace

QString Tidier::path(const QDateTime& date, Grouping grouping, const QTimeZone& zone) {
    if (!date.isValid())
        return {};
    // Only the calendar date in the zone matters. Working on the date also avoids asking
    // for a Monday 00:00 that a daylight-saving change at midnight skips.
    const QDate local = (zone.isValid() ? date.toTimeZone(zone) : date.toLocalTime()).date();
    const QChar slash = QLatin1Char('/');
    switch (grouping) {
    case Grouping::day:
        return year(local) + slash + month(local) + slash + day(local);
    case Grouping::month:
        return year(local) + slash + month(local);
    case Grouping::week: {
        // Filed under the month of the week's Monday, labelled with the ISO week-year.
        const QDate monday = local.addDays(1 - local.dayOfWeek());
        return year(monday) + slash + month(monday) + slash + weekLabel(local);
    }
    }
    return {};
}
