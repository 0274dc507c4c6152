#pragma once

#include <QList>
#include <QString>

#include <optional>

// The words of the tray icon and its menu.
namespace StatusText {

// "Sorvanel: keeping your Mac awake (12 min left)", "Sorvanel".
QString tooltip(bool awake, const std::optional<QString>& remaining);

// The menu's first, information-only line: "Keeping awake · 12 min left", "Keep Awake is off".
QString menuHeader(bool awake, const std::optional<QString>& remaining);

// "Until turned off", "5 minutes", "1 hour", "2 hours".
QString durationTitle(int minutes);

// The lengths the "Keep Awake For" submenu offers, in its order; 0 is without an end.
const QList<int>& durations();

} // namespace StatusText
