// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

// The program's icon for launchers, window lists and the about dialog: the open eye in gold
// on a dark rounded square, drawn from the eye geometry.
namespace AppIcon {

// The sizes of the hicolor theme the icon is installed at.
const QList<int>& themeSizes();

QImage image(int pixels);

// Every theme size, for windows.
QIcon icon();

} // namespace AppIcon
