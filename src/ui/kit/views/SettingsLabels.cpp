// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsLabels.h"

#include "Schedule.h"

#include <algorithm>

// Supplies the settings' menus with the ages on offer and their wording, and with weekday names in
// the given locale.
const QList<int>& SettingsLabels::minimumAges() {
    static const QList<int> days{0, 1, 3, 7, 30};
    return days;
}

QString SettingsLabels::age(int days) {
    switch (days) {
    case 0:
        return QStringLiteral("Of any age");
    case 1:
        return QStringLiteral("Older than a day");
    case 7:
        return QStringLiteral("Older than a week");
    case 30:
        return QStringLiteral("Older than a month");
    // Of the ages on offer, 3 alone lands here.
    default:
        return QStringLiteral("Older than %1 days").arg(days);
    }
}

QString SettingsLabels::weekday(int number, const QLocale& locale) {
    // Clamping comes before the conversion to Qt's numbering: 0 counts as 1 and 9 as 7.
    return locale.dayName(Schedule::qtDayOfWeek(std::clamp(number, 1, 7)), QLocale::LongFormat);
}
