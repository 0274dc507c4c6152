// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileIcon.h"
#include "Contrast.h"

#include "Glyphs.h"
#include "Theme.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

// Finds a theme icon for a path and paints it, or strokes a simple symbol when the icon is null or
// too faint on its surface. themed() supplies the icon and kindOf() the fallback symbol, and a
// caller hands both to paint(). That asks standsOut(), which renders the icon, measures its
// contrast and keeps the verdict in a table that lasts for the whole run.
QIcon FileIcon::themed(const QString& path) {
    static const QMimeDatabase types;
    const QFileInfo info(path);
    // The link itself, as the listing shows it; a folder by what it is, the rest by name.
    const QMimeType type = info.isDir() && !info.isSymLink()
                               ? types.mimeTypeForName(QStringLiteral("inode/directory"))
                               : types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    // Tried from the most specific name to the most general: for a PNG, image-png and then
    // image-x-generic. A link to a folder also ends at "folder", since isDir() follows links.
    QStringList names{type.iconName(), type.genericIconName()};
    if (info.isDir())
        names << QStringLiteral("folder");
    for (const QString& name : std::as_const(names)) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return {};
}

// The first match wins, so the order matters: image/svg+xml-compressed is an image by its
// top-level name before its gzip ancestry could make it an archive.
FileIcon::Kind FileIcon::kindOf(const QMimeType& type, bool folder) {
    if (folder)
        return Kind::folder;
    // inherits() also accepts types derived from the named one, so a format that the MIME database
    // bases on zip counts as an archive.
    const auto is = [&type](const char* name) { return type.inherits(QLatin1String(name)); };
    const QString top = type.name().section(QLatin1Char('/'), 0, 0);
    if (top == QLatin1String("image"))
        return Kind::image;
    if (top == QLatin1String("video"))
        return Kind::video;
    if (top == QLatin1String("audio"))
        return Kind::audio;
    if (is("application/zip") || is("application/x-tar") || is("application/x-compressed-tar") ||
        is("application/x-7z-compressed") || is("application/vnd.rar") || is("application/gzip") ||
        is("application/x-xz") || is("application/x-bzip2") || is("application/x-archive"))
        return Kind::archive;
    return Kind::document;
}

namespace {

// A page with its top right corner folded over, in `rect`.
QPainterPath page(const QRectF& rect) {
    // In a 100 by 100 rect the sheet is 60 wide and 88 high, and the fold takes 22.8 off its
    // corner.
    const QRectF page =
        rect.adjusted(rect.width() * 0.2, rect.height() * 0.06, -rect.width() * 0.2, -rect.height() * 0.06);
    const qreal fold = page.width() * 0.38;
    QPainterPath outline;
    outline.moveTo(page.topLeft());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.bottomRight());
    outline.lineTo(page.bottomLeft());
    outline.closeSubpath();
    // A second, open subpath adds the crease; the slanted edge is already part of the outline.
    outline.moveTo(page.right() - fold, page.top());
    outline.lineTo(page.right() - fold, page.top() + fold);
    outline.lineTo(page.right(), page.top() + fold);
    return outline;
}

// A landscape picture, a film frame with a play mark or a note: outlines in `rect`.
QPainterPath picture(const QRectF& rect, FileIcon::Kind kind) {
    const QRectF frame =
        rect.adjusted(rect.width() * 0.08, rect.height() * 0.18, -rect.width() * 0.08, -rect.height() * 0.18);
    // Offsets run in tenths of the frame's height, horizontally too. In a square rect the frame is
    // about 13.1 units wide, so the peak 10 units from the left stays short of the baseline's end
    // at 12.1.
    const qreal u = frame.height() / 10;
    QPainterPath path;
    if (kind == FileIcon::Kind::image) {
        path.addRoundedRect(frame, 1.5 * u, 1.5 * u);
        path.moveTo(frame.left() + u, frame.bottom() - 1.5 * u);
        path.lineTo(frame.left() + 4.5 * u, frame.top() + 4 * u);
        path.lineTo(frame.left() + 7.5 * u, frame.bottom() - 3 * u);
        path.lineTo(frame.left() + 10 * u, frame.top() + 5.5 * u);
        path.lineTo(frame.right() - u, frame.bottom() - 1.5 * u);
        path.addEllipse(QPointF(frame.right() - 3.5 * u, frame.top() + 3 * u), 1.2 * u, 1.2 * u);
    } else if (kind == FileIcon::Kind::video) {
        path.addRoundedRect(frame, 1.5 * u, 1.5 * u);
        const QPointF c = frame.center();
        path.moveTo(c + QPointF(-1.8 * u, -2.6 * u));
        path.lineTo(c + QPointF(2.8 * u, 0));
        path.lineTo(c + QPointF(-1.8 * u, 2.6 * u));
        path.closeSubpath();
    } else {
        // Two quavers joined by a beam.
        const qreal s = rect.height() / 10;
        // The note is measured from the whole rect, not the frame, so it stands taller than the
        // other two pictures.
        const QPointF a = rect.topLeft() + QPointF(3.5 * s, 7.6 * s);
        const QPointF b = rect.topLeft() + QPointF(7.6 * s, 6.8 * s);
        path.addEllipse(a, 1.3 * s, 1.05 * s);
        path.addEllipse(b, 1.3 * s, 1.05 * s);
        // One stroke forms both stems and the beam. With s = 1 and the rect at the origin it runs
        // from (4.8, 7.6) up to (4.8, 2), across to (8.9, 0.4) and down to (8.9, 6.8).
        path.moveTo(a + QPointF(1.3 * s, 0));
        path.lineTo(a + QPointF(1.3 * s, -5.6 * s));
        path.lineTo(b + QPointF(1.3 * s, -6.4 * s));
        path.lineTo(b + QPointF(1.3 * s, 0));
    }
    return path;
}

} // namespace

bool FileIcon::standsOut(const QIcon& icon, const QSize& size, const QColor& surface) {
    // A handful of icons and two or three surfaces in a run: judged once each.
    static QHash<QString, bool> judged;
    // Everything the verdict depends on goes into the key: another size may render different
    // artwork, and another colour scheme brings another surface.
    const QString key = QStringLiteral("%1 %2x%3 %4")
                            .arg(icon.cacheKey())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(surface.rgb(), 0, 16);
    const auto found = judged.constFind(key);
    if (found != judged.cend())
        return *found;
    // ARGB32 gives one QRgb per pixel with colours not multiplied by alpha, which the cast and the
    // blending below rely on. An icon that yields no pixmap leaves an empty image, so the contrast
    // stays 0 and the symbol is drawn.
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    double most = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Ink as it shows, half covering pixels and more.
            if (qAlpha(line[x]) < 128)
                continue;
            const QColor ink = QColor::fromRgba(line[x]);
            most = std::max(most, Contrast::ratio(Theme::over(ink, surface), surface));
        }
    }
    // The strongest pixel decides, not the average, so a pale icon with one dark detail still
    // passes.
    const bool shows = most >= 2;
    judged.insert(key, shows);
    return shows;
}

void FileIcon::paint(QPainter& painter, const QIcon& icon, Kind kind, const QRectF& rect, const QColor& ink,
                     const QColor& surface) {
    // The null test comes first and spares rendering. Judging and painting use the same
    // whole-pixel rect, rounded outwards: 18 wide starting at 0.5 becomes 19 wide starting at 0.
    if (!icon.isNull() && standsOut(icon, rect.toAlignedRect().size(), surface)) {
        icon.paint(&painter, rect.toAlignedRect());
        return;
    }
    if (kind == Kind::folder) {
        Glyphs::paint(painter, Glyph::Folder, rect, QFont::Normal, ink);
        return;
    }
    if (kind == Kind::archive) {
        Glyphs::paint(painter, Glyph::Archivebox, rect, QFont::Normal, ink);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this, a brush left by the caller would fill the shapes; the delegate, for one, sets
    // one for a kept row's tick box.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Folders and archives have returned above, so the last branch of picture() is reached from
    // here only for audio.
    painter.drawPath(kind == Kind::document ? page(rect) : picture(rect, kind));
    painter.restore();
}
