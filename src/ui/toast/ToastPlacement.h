// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a toast rests: centred under the top edge of the usable area (the screen less its
// panels) of the screen under the pointer. A pure function of what the caller reads from
// the desktop, so every arrangement of screens can be tried without them.
namespace ToastPlacement {

// The window's top edge sits this far above the usable area; its transparent padding
// brings the capsule itself below the edge.
inline constexpr int aboveTop = 6;
// How far above its resting place a toast starts before it slides down.
inline constexpr int slideDistance = 14;

struct Screen {
    QRect frame;     // the whole screen
    QRect available; // without the panels along its edges
};

// The usable area of the first screen whose frame holds `pointer`; else that of the screen
// at `fallback` (the primary one); an empty rectangle at the origin when there is neither.
QRect availableArea(QPoint pointer, const QList<Screen>& screens, int fallback = 0);

// The top-left corner of a window of `size` at rest in `available`.
QPoint restingPosition(const QRect& available, QSize size);

// Both together.
QPoint place(QPoint pointer, const QList<Screen>& screens, QSize size, int fallback = 0);

} // namespace ToastPlacement
