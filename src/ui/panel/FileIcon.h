#pragma once

#include <QIcon>
#include <QString>

class QPainter;
class QColor;
class QRectF;

// The icon of a file or folder as the desktop shows it: from the icon theme, by the item's
// type (taken from its name, as the rest of the program does), with a drawn folder or page
// when the theme has nothing.
namespace FileIcon {

// Null when the icon theme has no icon for the item's type.
QIcon themed(const QString& path);

// Paints `icon` into `rect`, or the drawn stand-in when it is null.
void paint(QPainter& painter, const QIcon& icon, bool folder, const QRectF& rect, const QColor& fallback);

} // namespace FileIcon
