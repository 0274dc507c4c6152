// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// How deep the dated archive folders go. The values are stored in the settings.
namespace GroupingOption {
Q_NAMESPACE
enum class Grouping { day = 0, week = 1, month = 2 };
Q_ENUM_NS(Grouping)
} // namespace GroupingOption
using Grouping = GroupingOption::Grouping;

// The grouping stored as `value`, or nothing for a value that names no grouping.
std::optional<Grouping> groupingFromInt(qint64 value);

// The options of one tidy run, copied for each run and each desktop listing.
struct TidyOptions {
    QString source;      // the folder that is tidied
    QString archiveRoot; // the folder under which the dated folders are made
    Grouping grouping = Grouping::day;
    bool sortByKind = false;
    bool leaveFolders = false;
    int minAgeDays = 0; // 0 or less: no age limit
    QStringList keep;   // names never moved, compared trimmed and case-insensitively
};
