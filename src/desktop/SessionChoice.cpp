// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionChoice.h"
#include "BarColour.h"

// Picks the platform plugin from the environment values passed in: xcb only when the user asked
// for none, both displays are set, and either sway's socket or a listed desktop is found.
QString SessionChoice::platform(const QString& asked, const QString& waylandDisplay, const QString& display,
                                const QString& currentDesktop, const QString& swaySocket) {
    if (!asked.isEmpty() || waylandDisplay.isEmpty() || display.isEmpty())
        return {};
    if (!swaySocket.isEmpty())
        return QStringLiteral("xcb");
    for (const auto desktop : {QLatin1String("GNOME"), QLatin1String("KDE"), QLatin1String("sway")})
        if (BarColour::names(currentDesktop, desktop))
            return QStringLiteral("xcb");
    return {};
}
