/*
 * Finds an item's icon in the icon theme and paints it, or draws a simple shape instead. The two
 * functions meet in the null icon: themed() returns one when the theme has no match, and paint()
 * takes it as the sign to draw a folder or a page, as its folder argument says.
 */
#include "FileIcon.h"

#include "Glyphs.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

QIcon FileIcon::themed(const QString& path) {
    static const QMimeDatabase types;
    const QFileInfo info(path);
    // The link itself, as the listing shows it; a folder by what it is, the rest by name.
    const QMimeType type = info.isDir() && !info.isSymLink()
                               ? types.mimeTypeForName(QStringLiteral("inode/directory"))
                               : types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    // The type's own icon comes first, then the broader one for its family.
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    // isDir() follows links, so a link to a folder can still get the folder icon here, although
    // its type above came from its name.
    const QString plain = info.isDir() ? QStringLiteral("folder") : QStringLiteral("text-x-generic");
    return QIcon::hasThemeIcon(plain) ? QIcon::fromTheme(plain) : QIcon();
}

void FileIcon::paint(QPainter& painter, const QIcon& icon, bool folder, const QRectF& rect,
                     const QColor& fallback) {
    if (!icon.isNull()) {
        icon.paint(&painter, rect.toAlignedRect());
        return;
    }
    if (folder) {
        Glyphs::paint(painter, Glyph::Folder, rect, QFont::Normal, fallback);
        return;
    }
    // A page with its top right corner folded over.
    const QRectF page =
        rect.adjusted(rect.width() * 0.2, rect.height() * 0.06, -rect.width() * 0.2, -rect.height() * 0.06);
    // In a 40 by 50 rect the page is 24 wide and 44 high, and the fold takes 9.12 off the corner.
    const qreal fold = page.width() * 0.38;
    QPainterPath outline;
    outline.moveTo(page.topLeft());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.bottomRight());
    outline.lineTo(page.bottomLeft());
    outline.closeSubpath();
    // A second, open subpath draws the flap: down from the top edge, then right to the side.
    outline.moveTo(page.right() - fold, page.top());
    outline.lineTo(page.right() - fold, page.top() + fold);
    outline.lineTo(page.right(), page.top() + fold);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(fallback, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(outline);
    painter.restore();
}
