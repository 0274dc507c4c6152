// SPDX-License-Identifier: GPL-3.0-or-later
#include "BarColour.h"

#include <QColor>
#include <QList>
#include <QStringList>

// Works out from the desktop's name, and for Plasma from its settings text, whether the bar is
// dark and whether symbolic icons get recoloured. The functions keep no state and read no files
// themselves; an empty optional means that the answer isn't known. Desktop names are compared
// whole, part by part between colons, so "ubuntu:GNOME" counts as GNOME.
bool BarColour::names(const QString& currentDesktop, QLatin1String desktop) {
    const QStringList parts = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return parts.contains(desktop, Qt::CaseInsensitive);
}

std::optional<bool> BarColour::barDark(const QString& currentDesktop, std::optional<bool> plasmaDark) {
    if (names(currentDesktop, QLatin1String("GNOME")))
        return true;
    if (names(currentDesktop, QLatin1String("KDE")))
        return plasmaDark;
    return std::nullopt;
}

std::optional<bool> BarColour::plasmaSchemeDark(const QByteArray& kdeglobals) {
    QByteArray group;
    std::optional<bool> byName;
    for (QByteArray line : kdeglobals.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            group = line;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        // The actual colour settles it at once, wherever it stands in the text. 49,54,59 has a
        // lightness of about 0.21 and is dark.
        if (group == "[Colors:Window]" && key == "BackgroundNormal") {
            const QList<QByteArray> rgb = value.split(',');
            if (rgb.size() >= 3) {
                const QColor colour(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
                return colour.lightnessF() < 0.5;
            }
        }
        // Only remembered, since a colour may still follow; "BreezeDark" gives true.
        if (group == "[General]" && key == "ColorScheme" && !value.isEmpty())
            byName = value.toLower().contains("dark");
    }
    return byName;
}

bool BarColour::recoloursSymbolicIcons(const QString& currentDesktop) {
    return names(currentDesktop, QLatin1String("GNOME")) || names(currentDesktop, QLatin1String("KDE"));
}
