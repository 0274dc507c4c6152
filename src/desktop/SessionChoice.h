// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Which of Qt's platform plugins the program asks for, before the application object is
// made. On a Wayland session whose compositor also runs an X server, the program runs as an
// X client on the desktops where that lets the panel hang from the tray icon: GNOME and
// Plasma place X windows where they are put and tell the bars' room (_NET_WORKAREA); sway
// is asked over its IPC. A Wayland client's windows all go where the compositor likes (the
// middle of the screen) and the pointer is never told. Elsewhere Qt chooses.
namespace SessionChoice {

// The plugin to ask for, or empty to leave the choice to Qt: `asked` is $QT_QPA_PLATFORM
// (whatever the user set wins), then $WAYLAND_DISPLAY, $DISPLAY, $XDG_CURRENT_DESKTOP and
// $SWAYSOCK (sway names itself there only where the session says so).
QString platform(const QString& asked, const QString& waylandDisplay, const QString& display,
                 const QString& currentDesktop, const QString& swaySocket);

} // namespace SessionChoice
