// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// The texts of the settings' menus.
namespace SettingsLabels {

// The minimum ages the settings offer, in days.
const QList<int>& minimumAges();

// "Of any age", "Older than a day", "Older than 3 days", "Older than a week", "Older than a month".
QString age(int days);

// The full name of weekday `number` (1 = Sunday ... 7 = Saturday, clamped into that range).
QString weekday(int number, const QLocale& locale = QLocale());

} // namespace SettingsLabels
