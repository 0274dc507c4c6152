// SPDX-License-Identifier: GPL-3.0-or-later
#include "EyeGeometry.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace EyeGeometry {

namespace {

// Turns proportions of a rectangle into the eye's outline and circles, and rasterises them as tray
// icons and reference images. Outline, iris, pupil and glint line up only when they are given the
// same rectangle. Both image functions paint in that order, because the glint has to remove or
// cover part of a pupil that is already there.
QPointF at(const QRectF& r, qreal a, qreal b) {
    return {r.x() + a * r.width(), r.y() + b * r.height()};
}

// A square around the rectangle's centre; positive dx moves it right, negative dy moves it up.
QRectF circle(const QRectF& r, qreal diameter, qreal dx = 0, qreal dy = 0) {
    const QPointF c = r.center();
    return {c.x() - diameter / 2 + dx, c.y() - diameter / 2 + dy, diameter, diameter};
}

void setupPen(QPainter& p, const QColor& colour, qreal width) {
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
}

} // namespace

QPainterPath lines(bool open, const QRectF& r) {
    QPainterPath path;
    if (open) {
        path.moveTo(at(r, 0.02, 0.5));
        // The control point lies above the rectangle, but the curve rises only halfway to it: its
        // peak is at (0.5 - 0.3) / 2 = 0.1 of the height. The lower lid mirrors this at 0.9.
        path.quadTo(at(r, 0.5, -0.3), at(r, 0.98, 0.5));
        path.quadTo(at(r, 0.5, 1.3), at(r, 0.02, 0.5));
        path.closeSubpath();
        return path;
    }
    // Limits the height to 0.7 of the width so that the closed eye is not stretched in a tall
    // rectangle. In 100 x 100 it uses a band 70 high, from 15 to 85.
    const qreal s = std::min(0.7 * r.width(), r.height());
    const QRectF b(r.x(), r.y() + r.height() / 2 - s / 2, r.width(), s);
    path.moveTo(at(b, 0.06, 0.42));
    path.quadTo(at(b, 0.5, 0.86), at(b, 0.94, 0.42));
    // Each row holds the root and then the tip of one lash as fractions of the band; the rows
    // mirror each other about 0.5.
    static constexpr qreal lashes[4][4] = {
        {0.2, 0.55, 0.12, 0.72}, {0.38, 0.62, 0.34, 0.82}, {0.62, 0.62, 0.66, 0.82}, {0.8, 0.55, 0.88, 0.72}};
    for (const auto& l : lashes) {
        path.moveTo(at(b, l[0], l[1]));
        path.lineTo(at(b, l[2], l[3]));
    }
    return path;
}

QRectF iris(const QRectF& r) {
    return circle(r, 0.66 * r.height());
}

QRectF pupil(const QRectF& r) {
    return circle(r, 0.4 * r.height());
}

QRectF glint(const QRectF& r) {
    const qreal h = r.height();
    // Up and to the right of the centre, in proportion to the height: for a height of 100 the
    // glint is 13 across and shifted by 9 each way.
    return circle(r, 0.13 * h, 0.09 * h, -0.09 * h);
}

QImage menuBarImage(bool open, const QColor& colour, qreal devicePixelRatio) {
    const qreal dpr = std::max<qreal>(devicePixelRatio, 1);
    QImage image(menuBarSize * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin of one unit holds the outer half of the stroke, which is at most 0.85.
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(menuBarSize)).adjusted(1, 1, -1, -1);
    QColor ink = colour;
    // The ink is made opaque whatever alpha the caller's colour has, so transparency comes only
    // from the drawing itself.
    ink.setAlpha(255);
    setupPen(p, ink, open ? 1.7 : 1.5);
    p.drawPath(lines(open, r));
    if (open) {
        setupPen(p, ink, 1.2);
        // No brush has been set yet, so the iris is just a ring; the pupil afterwards is filled
        // without a pen.
        p.drawEllipse(iris(r));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(pupil(r));
        // Clear erases to transparent whatever the brush, so the panel behind shows through the
        // glint.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawEllipse(glint(r));
    }
    return image;
}

QIcon menuBarIcon(bool open, const QColor& colour) {
    // Trays of every size and density: 20 px wide for a plain bar, up to 64 px for a tall
    // panel or a host that scales what it is sent (StatusNotifierItem pixmaps).
    QIcon icon;
    for (const int width : {20, 24, 32, 40, 48, 64}) {
        // The ratio follows from the wanted width: 48 / 20 = 2.4, and the height of 17 * 2.4 =
        // 40.8 rounds to 41 pixels.
        QImage image = menuBarImage(open, colour, width / qreal(menuBarSize.width()));
        // With the ratio back at 1 this image counts as 48 wide, not as 20 at a density of 2.4, so
        // each pixmap enters the icon as a size of its own.
        image.setDevicePixelRatio(1);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QColor menuBarColour(bool darkPanel) {
    return darkPanel ? Qt::white : Qt::black;
}

QString accessibilityText(bool open) {
    return open ? QStringLiteral("Sorvanel: keeping awake") : QStringLiteral("Sorvanel");
}

QImage docImage(bool open, bool dark, qreal devicePixelRatio) {
    const qreal dpr = std::max<qreal>(devicePixelRatio, 1);
    QImage image(docImageSize * dpr, QImage::Format_ARGB32_Premultiplied);
    // The image is null when its memory cannot be allocated, and a painter could not begin on it.
    // Callers have to check for this.
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor background =
        QColor::fromRgbF(dark ? 0.13f : 0.96f, dark ? 0.13f : 0.96f, dark ? 0.13f : 0.96f);
    const QColor foreground = dark ? Qt::white : Qt::black;
    const QRectF canvas(QPointF(0, 0), QSizeF(docImageSize));
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(canvas.adjusted(2, 2, -2, -2), 26, 26);

    const QPointF c = canvas.center();
    // 140 x 104 around the centre (110, 70), so the eye's box starts at (40, 18).
    const QRectF e(c.x() - 70, c.y() - 52, 140, 104);
    // The background brush has to go first, or drawPath would fill the outline as well as stroke
    // it.
    p.setBrush(Qt::NoBrush);
    setupPen(p, foreground, open ? 10 : 9);
    p.drawPath(lines(open, e));
    if (open) {
        setupPen(p, foreground, 7);
        p.drawEllipse(iris(e));
        p.setPen(Qt::NoPen);
        p.setBrush(foreground);
        p.drawEllipse(pupil(e));
        // Here the glint is painted in the card's colour, not punched out, so the card stays
        // solid.
        p.setBrush(background);
        p.drawEllipse(glint(e));
    }
    return image;
}

QString docImageName(bool open, bool dark) {
    return QStringLiteral("menubar-eye-%1-%2.png")
        .arg(open ? QStringLiteral("open") : QStringLiteral("closed"),
             dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

void writeDocImages(const QString& folder) {
    const QDir dir(folder);
    for (const bool dark : {false, true}) {
        for (const bool open : {false, true}) {
            const QImage image = docImage(open, dark);
            if (image.isNull())
                continue;
            // A missing folder is not created: the write fails and the next file is tried.
            image.save(dir.filePath(docImageName(open, dark)), "PNG");
        }
    }
}

} // namespace EyeGeometry
