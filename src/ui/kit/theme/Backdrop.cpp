// SPDX-License-Identifier: GPL-3.0-or-later
#include "Backdrop.h"

#include "AnimationClock.h"
#include "ClockSubscription.h"
#include "MarbleVeins.h"
#include "Theme.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace {

// Paints the background from a cached picture of its still layers, with the warm glow laid over it
// while that fades. `setAwake` gives the glow's spring a new target and asks for clock ticks; each
// tick repaints, and the ticks stop once the spring has settled. `draw` turns the glow's current
// strength into a choice between the plain picture, the picture with the full glow, and the plain
// one with a partial glow on top. Both light spots are radial gradients that keep their colour and
// lose only alpha towards the rim.
QRadialGradient glowGradient(QPointF centre, qreal radius, QColor colour, qreal opacity) {
    QRadialGradient g(centre, radius);
    colour.setAlphaF(float(opacity));
    QColor clear = colour;
    clear.setAlpha(0);
    g.setStops({{0, colour}, {1, clear}});
    return g;
}

} // namespace

Backdrop::Backdrop(QWidget* parent)
    : QWidget(parent)
    , m_clock(new ClockSubscription(this, [this](double seconds) {
        // Comes before the check, so the settled glow still gets its last frame.
        update();
        if (!m_glow.moving(seconds))
            m_clock->setWanted(false);
    })) {
    // Spares Qt clearing the widget first; the base gradient covers the whole area anyway.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Backdrop::setAwake(bool awake) {
    if (m_awake == awake)
        return;
    m_awake = awake;
    const double now = AnimationClock::shared().now();
    m_glow.setTarget(awake ? 1 : 0, now);
    m_clock->setWanted(m_glow.moving(now));
    update();
}

bool Backdrop::animating() const {
    return m_clock->attached();
}

QImage Backdrop::picture(const QSize& size, bool dark, bool awake, qreal devicePixelRatio) {
    struct Entry {
        QSize size;
        bool dark;
        bool awake;
        qreal dpr;
        QImage image;
    };
    // Nothing in the backdrop moves but the glow's fade, so the layers are composed once.
    static QList<Entry> cache;
    for (qsizetype i = 0; i < cache.size(); ++i) {
        const Entry& e = cache[i];
        if (e.size == size && e.dark == dark && e.awake == awake && e.dpr == devicePixelRatio) {
            // Moving a hit to the front leaves the least recently used entry at the end, where it
            // is dropped.
            cache.move(i, 0);
            return cache.first().image;
        }
    }
    // Allocated in device pixels: 300 by 200 at ratio 2 makes 600 by 400. Once the ratio is set on
    // the image, the painting below works in logical units.
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&image);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    QLinearGradient base(r.topLeft(), r.bottomRight());
    base.setStops(dark ? QGradientStops{{0, QColor(22, 22, 27)}, {1, QColor(12, 12, 16)}}
                       : QGradientStops{{0, QColor(253, 253, 252)}, {1, QColor(241, 240, 238)}});
    p.fillRect(r, base);
    p.drawImage(QPointF(0, 0), MarbleVeins::picture(size, dark, devicePixelRatio));
    p.fillRect(r, glowGradient(QPointF(0.2 * r.width(), 0), 420, Qt::white, dark ? 0.05 : 0.7));
    if (awake)
        paintWarmGlow(p, size, dark);
    // The painter lets go of the image before it is copied into the cache and returned.
    p.end();
    cache.prepend({size, dark, awake, devicePixelRatio, image});
    // Four entries hold both schemes, each with and without the glow, for one size and ratio.
    if (cache.size() > 4)
        cache.removeLast();
    return image;
}

void Backdrop::paintWarmGlow(QPainter& painter, const QSize& size, bool dark) {
    const QRectF r(QPointF(0, 0), QSizeF(size));
    const QColor warm = dark ? QColor(200, 150, 62) : QColor(245, 212, 154);
    painter.fillRect(r, glowGradient(r.topRight(), 380, warm, dark ? 0.22 : 0.35));
}

void Backdrop::draw(QPainter& painter, const QSize& size, bool dark, qreal glow, qreal devicePixelRatio) {
    const bool full = glow >= 1;
    painter.drawImage(QPointF(0, 0), picture(size, dark, full, devicePixelRatio));
    // A partial glow is not cached: at 0.4 the plain picture is drawn and the glow goes over it at
    // 40% of its full strength.
    if (glow > 0 && !full) {
        painter.save();
        painter.setOpacity(glow);
        paintWarmGlow(painter, size, dark);
        painter.restore();
    }
}

void Backdrop::paintEvent(QPaintEvent*) {
    QPainter p(this);
    draw(p, size(), Theme::of(this).dark, m_glow.value(AnimationClock::shared().now()), devicePixelRatioF());
}
