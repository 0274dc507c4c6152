// SPDX-License-Identifier: GPL-3.0-or-later
#include "TidyOptions.h"

// Maps 0, 1 and 2 to day, week and month; any other number gives nullopt.
std::optional<Grouping> groupingFromInt(qint64 value) {
    switch (value) {
    case 0:
        return Grouping::day;
    case 1:
        return Grouping::week;
    case 2:
        return Grouping::month;
    default:
        return std::nullopt;
    }
}
