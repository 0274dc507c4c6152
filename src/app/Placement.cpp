// SPDX-License-Identifier: GPL-3.0-or-later
#include "Placement.h"

#include <algorithm>

namespace {

// `start` moved into [low, high - length]; `low` when the length does not fit.
int keepInside(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

} // namespace

QRect Placement::anchor(const QRect& iconRect, const QPoint& pointer) {
    if (iconRect.isValid() && !iconRect.isEmpty())
        return iconRect;
    return QRect(pointer, QSize(1, 1));
}

QRect Placement::trayCorner(const QRect& screen, const QRect& clear) {
    if (clear.top() > screen.top())
        return QRect(clear.right(), clear.top() - 1, 1, 1);
    if (clear.bottom() < screen.bottom())
        return QRect(clear.right(), clear.bottom() + 1, 1, 1);
    return QRect(screen.right(), screen.top(), 1, 1);
}

QPoint Placement::popover(const QRect& anchor, const QSize& panel, const QRect& screen) {
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    const int x =
        keepInside(anchor.x() + (anchor.width() - panel.width()) / 2, panel.width(), screen.x(), screenRight);

    const int below = anchor.y() + anchor.height() + popoverGap;
    const int above = anchor.y() - popoverGap - panel.height();
    // The anchor may lie outside the area (the pointer on a panel when the tray gives no
    // icon rectangle): the panel stays inside it all the same, clear of the desktop's panels.
    int y = keepInside(below, panel.height(), screen.y(), screenBottom);
    if (below + panel.height() > screenBottom && above >= screen.y())
        y = std::min(above, screenBottom - panel.height());
    return {x, y};
}

QPoint Placement::preview(int fromLeft, const QRect& screenSpace, const std::optional<QRect>& mainScreen) {
    const int y = mainScreen ? mainScreen->y() + 80 : screenSpace.y() + screenSpace.height() - 820;
    return {screenSpace.x() + fromLeft, y};
}
