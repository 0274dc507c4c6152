// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoftShadow.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One pass of a running-sum box blur over an 8-bit alpha plane, along rows or columns.
void boxBlur(QImage& alpha, int halfWidth, bool vertical) {
    if (halfWidth <= 0)
        return;
    const int lines = vertical ? alpha.width() : alpha.height();
    const int length = vertical ? alpha.height() : alpha.width();
    const int window = 2 * halfWidth + 1;
    // The pass writes its results in place, so the sum has to read the original values from this
    // copy.
    std::vector<uchar> line(length);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> uchar& { return vertical ? alpha.scanLine(i)[l] : alpha.scanLine(l)[i]; };
        for (int i = 0; i < length; ++i)
            line[i] = at(i);
        int sum = 0;
        // Pixels beyond the ends count as zero.
        for (int i = -halfWidth; i <= halfWidth; ++i)
            sum += (i >= 0 && i < length) ? line[i] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = uchar(sum / window);
            const int leaving = i - halfWidth;
            const int entering = i + halfWidth + 1;
            sum += (entering < length ? line[entering] : 0) - (leaving >= 0 ? line[leaving] : 0);
        }
    }
}

// Three box passes come close to a Gaussian of the same standard deviation.
void gaussianBlur(QImage& alpha, qreal sigma) {
    // Three boxes of width w have a variance of (w * w - 1) / 4 together; solved for w, this gives
    // the half width. Sigma 4 gives 3.53, rounded to 4; sigma 0.5 gives 0 and no blur.
    const int halfWidth = int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, halfWidth, false);
        boxBlur(alpha, halfWidth, true);
    }
}

qreal deviceScale(const QPainter& painter) {
    const QTransform& t = painter.worldTransform();
    const qreal device = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The larger axis decides, and the floor of 0.01 keeps the scale above zero.
    return device * std::max({std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()), 0.01});
}

} // namespace

qreal SoftShadow::reach(qreal radius) {
    // Three standard deviations, since sigma is half the radius, plus a point to spare: radius 10
    // reaches 16.
    return std::ceil(radius * 1.5) + 1;
}

QImage SoftShadow::render(const QPainterPath& shape, const QColor& colour, qreal radius, qreal scale) {
    const qreal margin = reach(radius);
    const QRectF area = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    const QSize pixels(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
    if (pixels.isEmpty())
        return {};
    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-area.topLeft());
        p.fillPath(shape, Qt::black);
    }
    // Sigma is in pixels here, so the radius in points is multiplied by the scale.
    gaussianBlur(alpha, radius / 2 * scale);

    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(colour);
    {
        QPainter p(&shadow);
        // Keeps the flat colour only in proportion to the blurred alpha; the colour's own opacity
        // still counts.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, alpha);
    }
    // Lets drawImage() in paint() place the image at its size in points.
    shadow.setDevicePixelRatio(scale);
    return shadow;
}

void SoftShadow::paint(QPainter& painter, const QPainterPath& shape, const QColor& colour, qreal radius,
                       QPointF offset) {
    if (radius <= 0) {
        painter.fillPath(shape.translated(offset), colour);
        return;
    }
    const QImage shadow = render(shape, colour, radius, deviceScale(painter));
    // Must be the same margin as in render(), or the shadow shifts against its shape.
    const qreal margin = reach(radius);
    painter.drawImage(shape.boundingRect().topLeft() - QPointF(margin, margin) + offset, shadow);
}
