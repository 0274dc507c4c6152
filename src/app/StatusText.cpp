// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusText.h"

// Both functions word the awake state for the tray and append a remaining time that arrives
// already formatted. The tooltip appends it whatever `awake` says, while the menu line leaves it
// out when off.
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
