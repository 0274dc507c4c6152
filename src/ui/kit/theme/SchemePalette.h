#pragma once

#include <QPalette>

// Palettes for the widgets the desktop style draws (file dialog, menus) in the program's
// light or dark scheme, from the theme's colours.
namespace SchemePalette {

QPalette make(bool dark);

// Light text on a dark window.
bool isDark(const QPalette& palette);

} // namespace SchemePalette
