// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppIcon.h"
#include "EyeGeometry.h"
#include "Theme.h"

#include <QPainter>

#include <algorithm>

// Draws the program's eye icon in code at a requested pixel size and bundles the listed sizes into
// one QIcon. Each size is painted afresh instead of scaled, with lengths taken as fractions of the
// side, so line widths can be held up at small sizes.
const QList<int>& AppIcon::themeSizes() {
    static const QList<int> sizes{16, 22, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

QImage AppIcon::image(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = pixels;
    const QColor background = QColor::fromRgbF(0.13f, 0.13f, 0.13f);

    // A launcher icon keeps a small margin inside its square, as the themes' icons do.
    const QRectF square =
        QRectF(0, 0, side, side).adjusted(side * 0.06, side * 0.06, -side * 0.06, -side * 0.06);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(square, square.width() * 0.22, square.width() * 0.22);

    // The reference images' proportions: a 140 x 104 eye stroked 10 wide.
    const qreal eyeWidth = square.width() * 0.76;
    const QRectF eye(square.center().x() - eyeWidth / 2, square.center().y() - eyeWidth * 104 / 280, eyeWidth,
                     eyeWidth * 104 / 140);
    const qreal unit = eyeWidth / 140;
    const Theme theme{true};
    // The floor keeps the lids visible when small: at 16 pixels the eye is about 10.7 wide and 10
    // units come to 0.76, so 1.3 is used; from 32 pixels up the scaled width wins.
    QPen pen(QBrush(theme.metallic(eye)), std::max<qreal>(10 * unit, 1.3));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    painter.drawPath(EyeGeometry::lines(true, eye));
    pen.setWidthF(std::max<qreal>(7 * unit, 1));
    painter.setPen(pen);
    painter.drawEllipse(EyeGeometry::iris(eye));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(theme.metallic(eye)));
    painter.drawEllipse(EyeGeometry::pupil(eye));
    // Painted last in the background colour, so the glint looks like a hole through the pupil.
    painter.setBrush(background);
    painter.drawEllipse(EyeGeometry::glint(eye));
    return image;
}

// Built once, on the first call, which must come after the QGuiApplication exists because QPixmap
// needs it.
QIcon AppIcon::icon() {
    static const QIcon icon = [] {
        QIcon made;
        for (int size : themeSizes())
            made.addPixmap(QPixmap::fromImage(image(size)));
        return made;
    }();
    return icon;
}
