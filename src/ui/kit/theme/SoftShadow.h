// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

class QPainter;

// Shadows and glows as the design gives them: a shape's silhouette in one colour, blurred by a
// radius (about two standard deviations of a Gaussian) and moved by an offset.
namespace SoftShadow {

// How far the blur reaches beyond the shape.
qreal reach(qreal radius);

// The blurred silhouette, `scale` device pixels per point; its top-left corner lies at
// `shape.boundingRect().topLeft()` minus `reach(radius)` in both directions.
QImage render(const QPainterPath& shape, const QColor& colour, qreal radius, qreal scale);

// Paints the shadow of `shape` under whatever is drawn next (the caller draws the shape).
void paint(QPainter& painter, const QPainterPath& shape, const QColor& colour, qreal radius,
           QPointF offset = {});

} // namespace SoftShadow
