#include "StatusText.h"

QString StatusText::tooltip(bool awake, const std::optional<QString>& remaining) {
    QString text = awake ? QStringLiteral("Sorvanel: keeping your Mac awake") : QStringLiteral("Sorvanel");
    if (remaining)
        text += QStringLiteral(" (") + *remaining + QLatin1Char(')');
    return text;
}

QString StatusText::menuHeader(bool awake, const std::optional<QString>& remaining) {
    if (!awake)
        return QStringLiteral("Keep Awake is off");
    QString text = QStringLiteral("Keeping awake");
    if (remaining)
        text += QStringLiteral(" \u00B7 ") + *remaining;
    return text;
}

QString StatusText::durationTitle(int minutes) {
    if (minutes <= 0)
        return QStringLiteral("Until turned off");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" minutes");
    if (minutes < 120)
        return QStringLiteral("1 hour");
    return QString::number(minutes / 60) + QStringLiteral(" hours");
}

const QList<int>& StatusText::durations() {
    static const QList<int> minutes{5, 15, 30, 60, 120, 300, 0};
    return minutes;
}
