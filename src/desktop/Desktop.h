// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class DesktopSide;
class QScreen;
class QWindow;

// What the shell needs to know of the desktop around it, whichever window system it runs on.
// The side that answers (X11, including XWayland, or native Wayland) is chosen on first use
// from Qt's platform plugin. Coordinates are global and device-independent.
namespace Desktop {

enum class Session {
    x11,      // an X server of its own
    xwayland, // an X client of a Wayland compositor
    wayland,  // a Wayland client: the compositor places every window
    other,    // offscreen and the like
};
Session session();

// The free area of `screen`: its available geometry less the bars the window manager has
// not taken off (X struts, sway's bars).
QRect workArea(const QScreen* screen);
// `area` (global) less the strips the desktop's bars reserve along the screen's edges.
QRect clearOfPanels(const QRect& area);
// The strips of the screens the desktop's bars reserve: where a tray host that gives no
// place for the icon draws it. Empty where none is known.
QList<QRect> panelStrips();

// Whether the program's own windows go where it moves them (not on native Wayland).
bool canPlaceWindows();
// Hands the tray host's activation token (xdg-activation; empty: none) to the window system
// for the top-level `window` about to be shown, so that it may take the focus the click
// asked for: Qt's Wayland client passes it on with the next activation; under X11 it is the
// window's _NET_STARTUP_ID, which a compositor's X server may take as the same token.
void useActivationToken(QWindow* window, const QString& token);
// Puts the shown top-level `window` at `topLeft` where moving it is not enough: sway centres
// every floating X window and is asked over its IPC instead. Nothing elsewhere.
void placeWindow(QWindow* window, const QPoint& topLeft);
// Whether windows can be see-through: false on an X display with no compositing manager.
bool translucentWindows();
// Whether a window manager frames windows; true off X11.
bool windowManagerRuns();
// Whether a window holding the pointer hears of every click on the screen: X11 with no
// Wayland compositor around it (under XWayland a click on a Wayland surface never reaches
// an X grab).
bool grabSeesEveryClick();
// Whether QCursor::pos() says where the pointer is now: not on native Wayland, and not under
// XWayland, where it is the last place an X window saw it.
bool pointerKnown();
// Asks the window manager to leave the top-level `window` (created, not yet shown) out of
// the taskbar and the pager where the protocol allows.
void keepOffTaskbar(QWindow* window);
// Asks the window manager not to give the top-level `window` (created, its title set) the
// keyboard when it maps. X11 reads that from the window's own flags; sway focuses every new
// Wayland window unless told, over its IPC, of windows with the program's app id and this
// title.
void keepFromFocus(QWindow* window);

// Whether the bar behind the tray icon is dark, where the desktop is known to say: GNOME's
// top bar is dark whatever the theme; Plasma's follows its colour scheme. Unknown elsewhere.
std::optional<bool> barDark();
// Whether the tray host recolours a symbolic icon sent by name to suit its bar (GNOME's
// AppIndicator extension, Plasma), which then beats any colour chosen here.
bool hostRecoloursSymbolicIcons();

// Its changed() tells when an answer above may have changed (sway's bars arrive a moment
// after start); DesktopSide.h has it.
DesktopSide* notifier();

} // namespace Desktop
