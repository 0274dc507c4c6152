// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QString>

// The program's eye, drawn in code: the outline of the open and the closed eye inside any
// rectangle, the circles of the open eye, the tray icon and the reference images.
// Coordinates have their origin top-left with y growing downward.
namespace EyeGeometry {

// Two quadratic lids (open) or a sagging lid with four lashes (closed). Always stroked;
// the open outline also serves as a clipping shape.
QPainterPath lines(bool open, const QRectF& rect);

// The circles of the open eye, as the squares they are inscribed in.
QRectF iris(const QRectF& rect);
QRectF pupil(const QRectF& rect);
QRectF glint(const QRectF& rect);

// The tray icon: 20 x 17 points, drawn in one colour whose only information is its
// opacity (black suits a light panel, white a dark one), with the glint punched out.
inline constexpr QSize menuBarSize{20, 17};
QImage menuBarImage(bool open, const QColor& colour = Qt::black, qreal devicePixelRatio = 1);
// The same at 1x and 2x, for panels of either density.
QIcon menuBarIcon(bool open, const QColor& colour = Qt::black);
QColor menuBarColour(bool darkPanel);
QString accessibilityText(bool open);

// Reference images: 220 x 140 points, written at twice that in pixels.
inline constexpr QSize docImageSize{220, 140};
inline constexpr qreal docImageScale = 2;
QImage docImage(bool open, bool dark, qreal devicePixelRatio = docImageScale);
QString docImageName(bool open, bool dark);
// Writes closed-light, open-light, closed-dark, open-dark into an existing folder. A file
// that cannot be drawn, encoded or written is skipped; the rest are still attempted.
void writeDocImages(const QString& folder);

} // namespace EyeGeometry
