// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToastPlacement.h"

// Picks a screen, then centres the toast's window across its usable area; the first matching frame
// wins, so list order matters where frames overlap.
QRect ToastPlacement::availableArea(QPoint pointer, const QList<Screen>& screens, int fallback) {
    for (const Screen& screen : screens) {
        if (screen.frame.contains(pointer))
            return screen.available;
    }
    if (fallback >= 0 && fallback < screens.size())
        return screens[fallback].available;
    return QRect(0, 0, 0, 0);
}

QPoint ToastPlacement::restingPosition(const QRect& available, QSize size) {
    // A window 300 wide in an area 1920 wide at (0, 32) rests at (810, 26).
    return {available.x() + (available.width() - size.width()) / 2, available.y() - aboveTop};
}

QPoint ToastPlacement::place(QPoint pointer, const QList<Screen>& screens, QSize size, int fallback) {
    return restingPosition(availableArea(pointer, screens, fallback), size);
}
