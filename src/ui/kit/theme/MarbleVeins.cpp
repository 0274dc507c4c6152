// SPDX-License-Identifier: GPL-3.0-or-later
#include "MarbleVeins.h"

#include "Blur.h"
#include "MarbleLayout.h"
#include "Theme.h"

#include <QList>
#include <QPainter>

#include <cmath>

namespace {

// Paints the marble pattern into an image and shows it as a widget. paintEvent() asks picture()
// for the widget's size, scheme and pixel ratio; on a cache miss picture() calls render(), which
// takes the geometry from MarbleLayout and draws the blobs first, then each vein as a blurred glow
// with a sharp line over it. The soft parts go through blurredLayer(), each in a temporary image
// of its own. The cache is shared by all callers and has no lock, so calls to picture() must not
// overlap across threads.
QColor rgba(int r, int g, int b, qreal opacity) {
    QColor c(r, g, b);
    c.setAlphaF(float(opacity));
    return c;
}

// Draws `shape` into a layer around `bounds`, blurs it with `sigma` points and lays it on
// `target`. The layer reaches three sigmas past the shape so the blur is not cut off; a
// wide blur is worked out at a lower resolution, which a smooth result does not show.
template<typename Draw>
void blurredLayer(QPainter& target, QRectF bounds, qreal sigma, qreal dpr, Draw draw) {
    bounds.adjust(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
    // Caps the blur at 16 layer pixels: sigma 50 at ratio 2 would be 100, so the scale drops to
    // 0.32, while sigma 6 gives 12 and keeps the full resolution.
    const qreal scale = sigma * dpr > 16 ? 16 / sigma : dpr;
    QImage layer(QSize(int(std::ceil(bounds.width() * scale)), int(std::ceil(bounds.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        // With the corner of `bounds` at the layer's origin, `draw` can use the target's own
        // coordinates.
        p.translate(-bounds.topLeft());
        draw(p);
    }
    gaussianBlur(layer, sigma * scale);
    target.save();
    target.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawing into `bounds` stretches a reduced layer back to its size in points.
    target.drawImage(bounds, layer);
    target.restore();
}

struct VeinLook {
    QColor colour;
    qreal opacity;
};

VeinLook veinLook(int i, bool dark) {
    if (dark)
        return i % 3 == 0 ? VeinLook{QColor(201, 164, 92), 0.3} : VeinLook{Qt::white, 0.1};
    // The first three veins are the strong ones; render() uses the same limit of 3 for their wider
    // glow and line.
    return {i % 4 == 0 ? QColor(154, 148, 140) : QColor(180, 175, 168), i < 3 ? 0.62 : 0.36};
}

} // namespace

MarbleVeins::MarbleVeins(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

QImage MarbleVeins::render(const QSize& size, bool dark, qreal devicePixelRatio) {
    const qreal dpr = std::max<qreal>(devicePixelRatio, 1);
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Set before the painter opens so that it works in points: 400 by 300 at ratio 2 is an image
    // of 800 by 600 pixels.
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor blobColour = dark ? rgba(255, 255, 255, 0.03) : rgba(214, 210, 203, 0.45);
    for (const auto& blob : MarbleLayout::blobs(QSizeF(size))) {
        const qreal r = blob.radius;
        // A radius of 100 gives an ellipse 200 wide and 120 high.
        const QRectF box(blob.centre.x() - r, blob.centre.y() - 0.6 * r, 2 * r, 1.2 * r);
        blurredLayer(p, box, 50, dpr, [&](QPainter& lp) {
            lp.setPen(Qt::NoPen);
            lp.setBrush(blobColour);
            lp.drawEllipse(box);
        });
    }

    const auto veins = MarbleLayout::veins(QSizeF(size));
    for (int i = 0; i < veins.size(); ++i) {
        const QPainterPath path = veins[i].path();
        const VeinLook look = veinLook(i, dark);
        const qreal glow = i < 3 ? 6 : 3;
        QColor glowColour = look.colour;
        glowColour.setAlphaF(float(0.6 * look.opacity));
        // The path's bounds leave out the pen's width, so they grow by `glow` before
        // blurredLayer() adds room for the blur.
        blurredLayer(p, path.boundingRect().adjusted(-glow, -glow, glow, glow), glow, dpr, [&](QPainter& lp) {
            lp.setPen(QPen(glowColour, glow, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            lp.setBrush(Qt::NoBrush);
            lp.drawPath(path);
        });
        QColor lineColour = look.colour;
        lineColour.setAlphaF(float(look.opacity));
        p.setPen(QPen(lineColour, i < 3 ? 0.9 : 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    return image;
}

QImage MarbleVeins::picture(const QSize& size, bool dark, qreal devicePixelRatio) {
    struct Entry {
        QSize size;
        bool dark;
        qreal dpr;
        QImage image;
    };
    // A few entries cover a panel and a settings window in one scheme or the other.
    static QList<Entry> cache;
    for (qsizetype i = 0; i < cache.size(); ++i) {
        if (cache[i].size == size && cache[i].dark == dark && cache[i].dpr == devicePixelRatio) {
            // A hit moves to the front, so the entry removed from the end below is the one unused
            // for longest.
            cache.move(i, 0);
            return cache.first().image;
        }
    }
    QImage image = render(size, dark, devicePixelRatio);
    cache.prepend({size, dark, devicePixelRatio, image});
    if (cache.size() > 4)
        cache.removeLast();
    return image;
}

void MarbleVeins::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPointF(0, 0), picture(size(), Theme::of(this).dark, devicePixelRatioF()));
}
