// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Which icon theme the program's icons come from.
namespace IconTheme {

// Where the desktop names no icon theme (a bare X session, a window manager of its own, or
// only the "hicolor" base), file icons come from a common one that is installed: Adwaita,
// else Breeze. Returns the theme used in the end, empty when there is none.
QString useCommonWhereNoneIsNamed();

// Whether the theme in use is one the desktop named, not the program's stand-in: the
// menus take the desktop's own icons, and otherwise keep the program's glyphs.
bool desktopNamed();

} // namespace IconTheme
