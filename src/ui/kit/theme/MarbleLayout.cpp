// SPDX-License-Identifier: GPL-3.0-or-later
#include "MarbleLayout.h"

#include <cmath>

namespace MarbleLayout {

// Turns two fixed seeds into the blobs and veins of the pattern. blobs() and veins() each start a
// Random of their own, so the draws of one never shift the other. Within each, the order of the
// next() calls is part of the picture: adding, dropping or swapping one changes what follows.
// Vein::path() joins the stored segments into one curve.
double Random::next() {
    // Shifts and xors alone would keep a zero state at zero for ever, so a seed must not be zero.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return double(m_state % 1000000) / 1000000.0;
}

QPainterPath Vein::path() const {
    QPainterPath p(start);
    for (const Segment& s : segments)
        p.quadTo(s.control, s.end);
    return p;
}

QList<Blob> blobs(const QSizeF& size) {
    Random random(blobSeed);
    QList<Blob> result;
    for (int i = 0; i < blobCount; ++i) {
        Blob b;
        const double cx = size.width() * random.next();
        const double cy = size.height() * random.next();
        b.centre = {cx, cy};
        b.radius = 80 + 140 * random.next();
        result.append(b);
    }
    return result;
}

QList<Vein> veins(const QSizeF& size) {
    Random random(veinSeed);
    // Written as the span of -0.1 to 1.1 so that it rounds as the original pattern did.
    const double ySpan = 1.1 - (-0.1);
    QList<Vein> result;
    for (int i = 0; i < veinCount; ++i) {
        Vein v;
        const double x0 = size.width() * (0.8 * random.next() - 0.2);
        const double y0 = size.height() * (ySpan * random.next() - 0.1);
        v.start = {x0, y0};
        // From -0.9 to 0.3 radians; y grows downwards, so most veins climb to the right.
        v.heading = 1.2 * random.next() - 0.9;
        double a = v.heading;
        QPointF at = v.start;
        for (int k = 0; k < segmentsPerVein; ++k) {
            Segment s;
            // The turn adds to the previous heading, at most 0.45 radians either way, so the vein
            // wanders without sharp corners.
            a += 0.9 * random.next() - 0.45;
            s.heading = a;
            s.length = 30 + 40 * random.next();
            s.end = {at.x() + s.length * std::cos(a), at.y() + s.length * std::sin(a)};
            const double dx = 36 * random.next() - 18;
            const double dy = 36 * random.next() - 18;
            s.controlOffset = {dx, dy};
            s.control = {(at.x() + s.end.x()) / 2 + dx, (at.y() + s.end.y()) / 2 + dy};
            v.segments.append(s);
            at = s.end;
        }
        result.append(v);
    }
    return result;
}

} // namespace MarbleLayout
