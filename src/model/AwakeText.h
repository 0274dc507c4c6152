#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The words that describe a Keep Awake session.
namespace AwakeText {

// "1 h 05 min left", "12 min left", "59 sec left": the time from `now` to `until`.
QString remaining(const QDateTime& until, const QDateTime& now);

// "Sleeping as normal", "Mac and screen stay awake" or "Mac stays awake".
QString headline(bool awake, bool keepDisplayOn);

} // namespace AwakeText
