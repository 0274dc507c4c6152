// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The system font at a size given in points of the layout (device-independent pixels), so
// that text keeps its place in layouts measured in the same points whatever the screen's DPI.
namespace UiFont {

QFont make(qreal size, int weight = QFont::Normal);

} // namespace UiFont
