// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

class QPainter;
class QColor;
class QMimeType;
class QRectF;

// The icon of a file or folder as the desktop shows it: from the icon theme, by the item's
// type (taken from its name, as the rest of the program does), with a drawn symbol of its
// kind when the theme has nothing for it.
namespace FileIcon {

// What the drawn stand-in shows.
enum class Kind { document, folder, image, video, audio, archive };

// Null when the icon theme has no icon for the item's type.
QIcon themed(const QString& path);
// The kind of symbol drawn for `type` when the theme has no icon for it.
Kind kindOf(const QMimeType& type, bool folder);

// Paints `icon` into `rect`, or the drawn symbol of `kind` when it is null.
void paint(QPainter& painter, const QIcon& icon, Kind kind, const QRectF& rect, const QColor& ink);

} // namespace FileIcon
