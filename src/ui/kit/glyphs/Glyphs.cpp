// SPDX-License-Identifier: GPL-3.0-or-later
#include "Glyphs.h"

#include "GlyphOutlines.h"

#include <QHash>
#include <QMutex>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Turns a glyph and a font weight into a filled outline, then fits it to a rectangle, paints it or
// renders it to an image. pixmap() draws through paint(), paint() through path(), and path() takes
// the 100-unit drawing from designFor(), which keeps one mutex-guarded cache for the whole
// process. The table of names is what all(), both name lookups and prepare() walk, so a glyph
// without a row is missing from all of them.
struct Entry {
    Glyph glyph;
    const char* name;
};

constexpr std::array<Entry, 20> Table{{
    {Glyph::Sparkles, "sparkles"},
    {Glyph::Checkmark, "checkmark"},
    {Glyph::ArrowUturnBackward, "arrow.uturn.backward"},
    {Glyph::Archivebox, "archivebox"},
    {Glyph::Eye, "eye"},
    {Glyph::EyeSlash, "eye.slash"},
    {Glyph::Timer, "timer"},
    {Glyph::RectangleOnRectangle, "rectangle.on.rectangle"},
    {Glyph::Gearshape, "gearshape"},
    {Glyph::PowerCircle, "power.circle"},
    {Glyph::InfoCircle, "info.circle"},
    {Glyph::Lock, "lock"},
    {Glyph::LockOpen, "lock.open"},
    {Glyph::Folder, "folder"},
    {Glyph::Xmark, "xmark"},
    {Glyph::ExclamationmarkCircleFill, "exclamationmark.circle.fill"},
    {Glyph::ChevronRight, "chevron.right"},
    {Glyph::ChevronUpChevronDown, "chevron.up.chevron.down"},
    {Glyph::Power, "power"},
    {Glyph::Infinity, "infinity"},
}};

// Line width on the 100-unit design square: regular text weight gives 7.5, bold 11.5.
qreal strokeFor(int weight) {
    // The slope is 4 units per 300 of weight, so DemiBold (600) gives about 10.2; the clamp takes
    // hold below weight 62.5 and above 962.5.
    return std::clamp(7.5 + (weight - QFont::Normal) * 4.0 / 300.0, 3.0, 15.0);
}

// Outlines are built once per glyph and weight; the views repaint them at up to 30 Hz.
// The cache is shared with prepare() on a worker; an outline is built outside the lock
// (twice at worst, when both ask at once).
QPainterPath designFor(Glyph glyph, int weight) {
    static QMutex lock;
    static QHash<quint32, QPainterPath> cache;
    // The glyph fills the upper 16 bits and the weight the lower 16, so Checkmark (1) at 400
    // becomes 65936. Unclamped, a negative or huge weight would spill into the glyph's bits; those
    // clamped together share a stroke width anyway.
    const quint32 key = quint32(glyph) << 16 | quint32(std::clamp(weight, 0, 0xffff));
    {
        // The path is copied out while the lock is held, since an insert from another thread could
        // invalidate the iterator.
        const QMutexLocker locked(&lock);
        const auto found = cache.constFind(key);
        if (found != cache.cend())
            return *found;
    }
    const QPainterPath built = GlyphOutlines::design(glyph, strokeFor(weight));
    const QMutexLocker locked(&lock);
    cache.insert(key, built);
    return built;
}

} // namespace

const QList<Glyph>& Glyphs::all() {
    static const QList<Glyph> glyphs = [] {
        QList<Glyph> list;
        for (const Entry& entry : Table)
            list.append(entry.glyph);
        return list;
    }();
    return glyphs;
}

QString Glyphs::name(Glyph glyph) {
    for (const Entry& entry : Table) {
        if (entry.glyph == glyph)
            return QLatin1String(entry.name);
    }
    // A glyph without a row gives a null string.
    return {};
}

std::optional<Glyph> Glyphs::fromName(QStringView name) {
    for (const Entry& entry : Table) {
        if (name == QLatin1String(entry.name))
            return entry.glyph;
    }
    return std::nullopt;
}

qreal Glyphs::side(qreal pointSize) {
    return pointSize * 1.25;
}

QPainterPath Glyphs::path(Glyph glyph, const QRectF& rect, int weight) {
    const qreal scale = std::min(rect.width(), rect.height()) / 100.0;
    // An empty or inverted rectangle yields an empty path.
    if (scale <= 0)
        return {};
    const QPointF origin = rect.center() - QPointF(50, 50) * scale;
    // The scale applies to the design first and the translation after it. In a 40 × 20 rectangle
    // at the origin the scale is 0.2 and the offset (10, 0), so the square spans x 10 to 30.
    return QTransform::fromTranslate(origin.x(), origin.y())
        .scale(scale, scale)
        .map(designFor(glyph, weight));
}

void Glyphs::paint(QPainter& painter, Glyph glyph, const QRectF& rect, int weight, const QBrush& fill) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path(glyph, rect, weight), fill);
    painter.restore();
}

QPixmap Glyphs::pixmap(Glyph glyph, qreal pointSize, int weight, const QBrush& fill, qreal devicePixelRatio) {
    const qreal extent = side(pointSize);
    // Rounded up to whole pixels so the last fraction is not cut off: 13 points make 16.25 units,
    // hence 17 pixels at ratio 1 and 25 at 1.5.
    QPixmap image(QSize(std::ceil(extent * devicePixelRatio), std::ceil(extent * devicePixelRatio)));
    // From here the painter works in logical units, which is why the glyph is painted into
    // `extent` and not into the pixel size.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, glyph, QRectF(0, 0, extent, extent), weight, fill);
    return image;
}

void Glyphs::prepare(int weight) {
    for (const Entry& entry : Table)
        designFor(entry.glyph, weight);
}
