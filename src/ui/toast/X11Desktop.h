// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>

class QWidget;

// What the X11 desktop can do for a floating window; answers for other platforms too.
namespace X11Desktop {

// Whether windows can be see-through: true unless this is an X11 display with no
// compositing manager running, where transparent pixels would show black.
bool translucentWindows();

// Whether a window manager runs (one that frames windows names itself on the root window
// through _NET_SUPPORTING_WM_CHECK); true on other platforms.
bool windowManagerRuns();

// `area` (global, device-independent) less the strips the desktop's panels reserve along
// the screen's edges (their _NET_WM_STRUT_PARTIAL or _NET_WM_STRUT), for desktops where the
// window manager has not already taken them off the available area, or where none runs.
// `area` itself on other platforms.
QRect clearOfPanels(const QRect& area);

// The strips of the screen (global, device-independent) that the desktop's panels reserve
// along its edges: where a tray host that gives no place for the icon draws it. None on
// other platforms.
QList<QRect> panelStrips();

// Whether the X server alone routes the pointer, so that a window holding it hears of every
// click on the screen: X11 with no Wayland compositor around it. Under XWayland a click on
// a Wayland surface (the bar, the desktop) never reaches an X grab.
bool grabSeesEveryClick();

// Asks the window manager to leave `window` (a top-level, not yet shown) out of the taskbar
// and the pager. Nothing on other platforms.
void keepOffTaskbar(QWidget* window);

} // namespace X11Desktop
