// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Text that changes like a counter: characters are matched from the right (where the units
// of a number are), those that stay put stay, and each changed one rolls, the old character
// leaving upwards as the new one rises from below.
namespace RollingText {

// Which characters of `to` roll in when the text changes from `from`, as a mask over `to`.
QList<bool> rolling(const QString& from, const QString& to);

// Draws the change at `progress` (0: all `from`, 1: all `to`), left-aligned in `rect`.
void paint(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& colour,
           const QString& from, const QString& to, qreal progress);

} // namespace RollingText
