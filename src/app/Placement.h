// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the shell's windows go. Pure functions of rectangles, so every case is testable
// without a screen. Coordinates are global, origin top-left, y growing downward.
namespace Placement {

// The gap between the tray icon and the panel hanging from it.
inline constexpr int popoverGap = 4;

// What the panel hangs from: the icon's rectangle, or the pointer when the tray host
// does not say where the icon is.
QRect anchor(const QRect& iconRect, const QPoint& pointer);

// Where the tray most likely is when nothing says (a host that gives no place for the icon
// and no click to go by): the far end of the desktop's top panel, else of its bottom one,
// else the screen's top right corner. `clear` is `screen` less the desktop's panels.
QRect trayCorner(const QRect& screen, const QRect& clear);

// The panel's top-left corner: centred under the anchor, or above it when the tray sits
// at the bottom of the screen and there is no room below; always kept on `screen` (the
// available area of the screen the anchor is on, clear of the desktop's panels) where it
// fits, also when the anchor lies on a panel outside that area.
QPoint popover(const QRect& anchor, const QSize& panel, const QRect& screen);

// The edge of the screen along which the bar that holds a click runs; `none` where the click
// lies inside the free area (no bar there is known).
enum class BarEdge { none, top, bottom, left, right };

// The bar that holds `point`: the strip among `strips` (the desktop's panels) that contains
// it, else the side of `clear` (the screen less those panels) it lies beyond, the farther
// one in a corner.
BarEdge barEdge(const QPoint& point, const QRect& clear, const QList<QRect>& strips);

// The panel's top-left corner for a click on the icon at `point`, where the host says where
// the click was but not where the icon is: beside the bar that holds the click, centred on
// it along the bar, inside `clear` and so never over the bar or the icon on it. A click
// inside `clear` is taken as the middle of an icon the panel hangs below (or above).
QPoint fromClick(const QPoint& point, const QSize& panel, const QRect& clear, const QList<QRect>& strips);

// A preview window's top-left corner: `fromLeft` from the left edge of the whole screen
// space and 80 below the top of the main screen, or 820 above the bottom of the screen
// space when there is no main screen.
QPoint preview(int fromLeft, const QRect& screenSpace, const std::optional<QRect>& mainScreen);

} // namespace Placement
