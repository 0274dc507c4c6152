// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

class QPalette;

// The image beside a menu entry: the desktop's own icon for the meaning where the desktop
// names a theme that has one, else our glyph of that name in the menu's text colour.
namespace MenuSymbol {

// The freedesktop icon name that stands for a symbol, or empty when none fits.
QString themeName(const QString& symbol);

QIcon icon(const QString& symbol, const QPalette& palette);

} // namespace MenuSymbol
