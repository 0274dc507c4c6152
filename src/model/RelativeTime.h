// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

// English phrases for how long ago (or how far ahead, after a clock change) a moment is, in the full
// style of a relative date formatter: the largest unit that is at least one, counted down, singular
// exactly for 1.
//
//   less than 1 second          "now"
//   less than 1 minute          "5 seconds ago"   "in 1 second"
//   less than 1 hour            "1 minute ago"    "in 5 minutes"
//   less than 24 hours          "2 hours ago"     "in 2 hours"
//   one calendar day apart      "yesterday"       "tomorrow"
//   2 to 6 calendar days        "3 days ago"      "in 3 days"
//   7 days, less than a month   "1 week ago"      "in 2 weeks"
//   a calendar month, < 1 year  "1 month ago"     "in 11 months"
//   a calendar year or more     "1 year ago"      "in 2 years"
//
// Calendar days and months are read in `now`'s time zone, so 23:00 yesterday seen at 01:00 is
// "2 hours ago", and 01:00 yesterday seen at 23:00 is "yesterday". An invalid date gives an empty text.
namespace RelativeTime {

QString phrase(const QDateTime& date, const QDateTime& now);

} // namespace RelativeTime
