// SPDX-License-Identifier: GPL-3.0-or-later
#include "AwakeText.h"

namespace AwakeText {

QString remaining(const QDateTime& until, const QDateTime& now) {
    // Whole seconds, truncated toward zero.
    qint64 seconds = (until.toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / 1000;
    // An end passed by less than a second truncates to 0 and gets the same text from the last
    // return.
    if (seconds < 0)
        return QStringLiteral("0 sec left");
    // Minutes are rounded down and padded: 3900 seconds gives "1 h 05 min left".
    if (seconds >= 3600)
        return QStringLiteral("%1 h %2 min left")
            .arg(seconds / 3600)
            .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
    // Rounded up here, so 61 seconds reads 2 min and 3599 reads 60 min.
    if (seconds >= 60)
        return QStringLiteral("%1 min left").arg((seconds + 59) / 60);
    return QStringLiteral("%1 sec left").arg(seconds);
}

QString headline(bool awake, bool keepDisplayOn) {
    if (!awake)
        return QStringLiteral("Sleeping as normal");
    return keepDisplayOn ? QStringLiteral("Mac and screen stay awake") : QStringLiteral("Mac stays awake");
}

const QList<int>& durations() {
    // Built once and kept, so the returned reference stays valid.
    static const QList<int> minutes{5, 15, 30, 60, 120, 300, 0};
    return minutes;
}

QString durationTitle(int minutes) {
    if (minutes <= 0)
        return QStringLiteral("Until turned off");
    if (minutes < 60)
        return QStringLiteral("%1 minutes").arg(minutes);
    // 60 to 119 all read "1 hour"; 150 reads "2 hours".
    if (minutes < 120)
        return QStringLiteral("1 hour");
    return QStringLiteral("%1 hours").arg(minutes / 60);
}

} // namespace AwakeText
