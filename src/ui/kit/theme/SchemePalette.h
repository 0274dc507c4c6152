// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>

// The palette of a window in the program's light or dark scheme, from the theme's colours.
// Set on a window's root it carries the scheme to every widget inside, those added later
// included; the desktop style draws the file dialog and menus from it as well.
namespace SchemePalette {

QPalette make(bool dark);

// Light text on a dark window: true of ours for the dark scheme and of a dark desktop's.
// Text rather than WindowText, which labels set to a tone of their own.
bool isDark(const QPalette& palette);

} // namespace SchemePalette
