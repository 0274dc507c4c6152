// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The words that describe a Keep Awake session.
namespace AwakeText {

// "1 h 05 min left", "12 min left", "59 sec left": the time from `now` to `until`.
QString remaining(const QDateTime& until, const QDateTime& now);

// "Sleeping as normal", "Mac and screen stay awake" or "Mac stays awake".
QString headline(bool awake, bool keepDisplayOn);

// The lengths offered everywhere (the menu, the panel, the settings), in minutes, in
// their order; 0 is without an end.
const QList<int>& durations();

// "Until turned off" (0, or less, which also runs without an end), "5 minutes", "1 hour",
// "2 hours": hours are whole, rounded down.
QString durationTitle(int minutes);

} // namespace AwakeText
