// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

class QPainter;
class QColor;
class QMimeType;
class QRectF;
class QSize;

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

// Whether `icon` at `size` stands out from `surface`: some of its ink at 2:1 contrast or more.
// The full-colour pages of some themes (Adwaita's documents: a white sheet with pale grey
// lines) all but vanish on a light row; coloured icons (pictures, music, folders) stand out.
bool standsOut(const QIcon& icon, const QSize& size, const QColor& surface);

// Paints `icon` into `rect`, or the drawn symbol of `kind` in `ink` when it is null or would
// hardly show on `surface`, the opaque colour it is drawn on.
void paint(QPainter& painter, const QIcon& icon, Kind kind, const QRectF& rect, const QColor& ink,
           const QColor& surface);

} // namespace FileIcon
