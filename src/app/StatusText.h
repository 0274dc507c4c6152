// SPDX-License-Identifier: GPL-3.0-or-later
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

} // namespace StatusText
