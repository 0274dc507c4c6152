// SPDX-License-Identifier: GPL-3.0-or-later
#include "Placement.h"

#include <algorithm>
#include <utility>

namespace {

// `start` moved into [low, high - length]; `low` when the length does not fit.
int keepInside(int start, int length, int low, int high) {
    // The outer max lets the low edge win: in 0 to 1000, start 950 with length 100 gives 900,
    // while length 1200 gives -200 and then 0.
    return std::max(low, std::min(start, high - length));
}

} // namespace

QRect Placement::anchor(const QRect& iconRect, const QPoint& pointer) {
    if (iconRect.isValid() && !iconRect.isEmpty())
        return iconRect;
    // One pixel rather than an empty rectangle, so that the pointer still has a width and height
    // to hang from.
    return QRect(pointer, QSize(1, 1));
}

QRect Placement::trayCorner(const QRect& screen, const QRect& clear) {
    // The result lies one pixel outside the free area, on the bar itself: with a free area
    // starting at y 30, it is at y 29.
    if (clear.top() > screen.top())
        return QRect(clear.right(), clear.top() - 1, 1, 1);
    if (clear.bottom() < screen.bottom())
        return QRect(clear.right(), clear.bottom() + 1, 1, 1);
    return QRect(screen.right(), screen.top(), 1, 1);
}

QPoint Placement::popover(const QRect& anchor, const QSize& panel, const QRect& screen) {
    // QRect::right() is x + width - 1, so the exclusive ends that keepInside expects are worked
    // out by hand.
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    // An anchor at x 1800, 24 wide, centres a panel of 360 at 1632; a screen ending at 1920 pulls
    // it back to 1560.
    const int x =
        keepInside(anchor.x() + (anchor.width() - panel.width()) / 2, panel.width(), screen.x(), screenRight);

    const int below = anchor.y() + anchor.height() + popoverGap;
    const int above = anchor.y() - popoverGap - panel.height();
    // The anchor may lie outside the area (the pointer on a panel when the tray gives no
    // icon rectangle): the panel stays inside it all the same, clear of the desktop's panels.
    int y = keepInside(below, panel.height(), screen.y(), screenBottom);
    // Above is chosen only when the panel does not fit below and its top would stay on the screen;
    // otherwise the clamped place stands. The min matters for an anchor beyond the bottom edge:
    // with the bottom at 1040, a panel 400 high and an anchor at 1050, above is 646 and the result
    // 640.
    if (below + panel.height() > screenBottom && above >= screen.y())
        y = std::min(above, screenBottom - panel.height());
    return {x, y};
}

Placement::BarEdge Placement::barEdge(const QPoint& point, const QRect& clear, const QList<QRect>& strips) {
    for (const QRect& strip : strips) {
        if (!strip.contains(point))
            continue;
        // A strip at least as wide as it is high counts as horizontal; its centre against that of
        // the free area then tells the side.
        if (strip.width() >= strip.height())
            return strip.center().y() <= clear.center().y() ? BarEdge::top : BarEdge::bottom;
        return strip.center().x() <= clear.center().x() ? BarEdge::left : BarEdge::right;
    }
    // A distance is positive only when the point lies beyond that side.
    const std::pair<int, BarEdge> beyond[] = {{clear.top() - point.y(), BarEdge::top},
                                              {point.y() - clear.bottom(), BarEdge::bottom},
                                              {clear.left() - point.x(), BarEdge::left},
                                              {point.x() - clear.right(), BarEdge::right}};
    int farthest = 0;
    BarEdge edge = BarEdge::none;
    for (const auto& [distance, side] : beyond) {
        // Starting from 0, a point inside leaves none, and a tie keeps the side listed first. With
        // the free area starting at (50, 30), a click at (45, 10) is 20 beyond the top and 5
        // beyond the left, so the top wins.
        if (distance > farthest) {
            farthest = distance;
            edge = side;
        }
    }
    return edge;
}

QPoint Placement::fromClick(const QPoint& point, const QSize& panel, const QRect& clear,
                            const QList<QRect>& strips) {
    const int right = clear.x() + clear.width();
    const int bottom = clear.y() + clear.height();
    // Both centred positions are worked out, but a bar uses only the one that runs along it.
    const int alongX = keepInside(point.x() - panel.width() / 2, panel.width(), clear.x(), right);
    const int alongY = keepInside(point.y() - panel.height() / 2, panel.height(), clear.y(), bottom);
    switch (barEdge(point, clear, strips)) {
    case BarEdge::top:
        return {alongX, keepInside(clear.y() + popoverGap, panel.height(), clear.y(), bottom)};
    case BarEdge::bottom:
        return {alongX, keepInside(bottom - popoverGap - panel.height(), panel.height(), clear.y(), bottom)};
    case BarEdge::left:
        return {keepInside(clear.x() + popoverGap, panel.width(), clear.x(), right), alongY};
    case BarEdge::right:
        return {keepInside(right - popoverGap - panel.width(), panel.width(), clear.x(), right), alongY};
    case BarEdge::none:
        break;
    }
    // No bar known around the click: it is taken as the middle of an icon of the usual size.
    constexpr int iconHalf = 12;
    // A click at (500, 500) becomes a square from 488 to 512, so a panel below it starts at y 516.
    return popover(QRect(point - QPoint(iconHalf, iconHalf), QSize(2 * iconHalf, 2 * iconHalf)), panel,
                   clear);
}

QPoint Placement::preview(int fromLeft, const QRect& screenSpace, const std::optional<QRect>& mainScreen) {
    // Nothing is kept inside the screen here, as the window's size is not known. Without a main
    // screen, a space 1080 high from y 0 gives 260.
    const int y = mainScreen ? mainScreen->y() + 80 : screenSpace.y() + screenSpace.height() - 820;
    return {screenSpace.x() + fromLeft, y};
}
