// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the common desktops are known to draw behind the tray icon, where no screenshot can
// tell (a host that shows the icon over D-Bus gives no place for it).
namespace BarColour {

// Whether the bar is dark on the desktop named by $XDG_CURRENT_DESKTOP: GNOME's top bar
// always; Plasma's as its colour scheme (`plasmaDark`, from kdeglobals); unknown elsewhere.
std::optional<bool> barDark(const QString& currentDesktop, std::optional<bool> plasmaDark);

// Whether the colour scheme in a kdeglobals file is dark: its window background, else the
// scheme's name; unknown when it says neither.
std::optional<bool> plasmaSchemeDark(const QByteArray& kdeglobals);

// Whether the desktop's tray host recolours a symbolic icon sent by name.
bool recoloursSymbolicIcons(const QString& currentDesktop);

// Whether $XDG_CURRENT_DESKTOP names `desktop` among its entries.
bool names(const QString& currentDesktop, QLatin1String desktop);

} // namespace BarColour
