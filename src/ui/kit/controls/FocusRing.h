// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>

struct Theme;

class QPainter;
class QWidget;

// The ring a control draws while it holds focus that came from the keyboard (Tab, Backtab,
// a shortcut), never after a click: a mouse user already knows where they are.
namespace FocusRing {

constexpr qreal Width = 2;

// Watches `control`'s focus events and repaints it when the ring appears or goes.
void track(QWidget* control);

// Whether `control` holds focus the keyboard gave it.
bool shown(const QWidget* control);

// Strokes `shape` in the theme's accent, inside it, when `control` shows the ring.
void paint(QPainter& painter, const QWidget* control, const QPainterPath& shape);
// Strokes `shape` whatever the focus: for parts drawn on a control's behalf (a list's current row).
void paintShape(QPainter& painter, const Theme& theme, const QPainterPath& shape);

// The same for a capsule (rounded to half its height) filling `rect`.
void paintCapsule(QPainter& painter, const QWidget* control, const QRectF& rect);

} // namespace FocusRing
