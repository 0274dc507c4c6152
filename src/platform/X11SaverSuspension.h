// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QThread;

// The X server's own screen saver and DPMS kept off (MIT-SCREEN-SAVER Suspend), and its idle
// timer reset now and then for lockers that read the idle time themselves (xautolock,
// xidlehook). Everything X happens on a thread of its own, over a connection of its own:
// the server drops the suspension with that connection, so a crash cannot leave it behind,
// and a server that stalls never stalls the caller.
class X11SaverSuspension : public QObject {
    Q_OBJECT

public:
    // Starts at once; answered() follows through the caller's event loop.
    explicit X11SaverSuspension(QObject* parent = nullptr);
    // Ends the suspension without waiting for the X thread.
    ~X11SaverSuspension() override;

    bool granted() const { return m_granted; }

Q_SIGNALS:
    // 0 once the server suspended its saver; -ENOENT without an X server or the extension,
    // -EIO when the server refused.
    void answered(int code);

private:
    QThread* m_thread;
    QObject* m_worker;
    bool m_granted = false;
};
