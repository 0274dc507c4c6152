#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// The texts of the settings' menus.
namespace SettingsLabels {

// The Keep Awake lengths offered everywhere, in minutes, 0 meaning until turned off.
const QList<int>& awakeDurations();

// A length in the long form of the settings: "5 minutes", "1 hour", "2 hours", "Until turned off".
QString duration(int minutes);

// The minimum ages the settings offer, in days.
const QList<int>& minimumAges();

// "Of any age", "Older than a day", "Older than 3 days", "Older than a week", "Older than a month".
QString age(int days);

// The full name of weekday `number` (1 = Sunday ... 7 = Saturday, clamped into that range).
QString weekday(int number, const QLocale& locale = QLocale());

} // namespace SettingsLabels
