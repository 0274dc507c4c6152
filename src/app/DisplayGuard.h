// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Qt ends the process with an abort, a core dump and advice to reinstall when no platform
// plugin can start: no display, or one that refuses the connection. A guard held while the
// application object is made turns that into one line on standard error and exit status 1.
// Qt's messages of those moments are held back meanwhile and passed on unchanged once the
// display is open, or, when something other than the display failed, before Qt's own
// message.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

    // The display is open: passes the held messages on and stops holding. Also done by the
    // destructor.
    void end();

    // What to say when no platform plugin started, from Qt's messages until then and the
    // display variables (DISPLAY and WAYLAND_DISPLAY); empty when the messages show that no display was at
    // fault (a platform plugin missing or broken).
    static QString noDisplayLine(const QStringList& messages, const QString& display,
                                 const QString& waylandDisplay);
};
