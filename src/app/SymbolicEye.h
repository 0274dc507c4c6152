// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The eye as a symbolic icon, for tray hosts that colour icons themselves: filled shapes
// only (hosts paint every shape in the bar's text colour), drawn from the eye geometry.
namespace SymbolicEye {

QString iconName(bool open);
QByteArray svg(bool open);

} // namespace SymbolicEye
