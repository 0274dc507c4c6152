// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <cstdint>

// The geometry of the marble pattern, computed from two fixed seeds so that one size gives
// the same picture at every redraw and every launch. Positions scale with the size; radii,
// lengths and offsets are in points and do not.
namespace MarbleLayout {

inline constexpr std::uint64_t blobSeed = 0x538454127B096493ull;
inline constexpr std::uint64_t veinSeed = 0xCE663760186CE656ull;
inline constexpr int blobCount = 7;
inline constexpr int veinCount = 9;
inline constexpr int segmentsPerVein = 14;

// xorshift64 (13, 7, 17); each draw advances once and gives a number in [0, 1).
class Random {
public:
    explicit Random(std::uint64_t state)
        : m_state(state) {}
    double next();

private:
    std::uint64_t m_state;
};

struct Blob {
    QPointF centre;
    double radius = 0;
};

struct Segment {
    double heading = 0;
    double length = 0;
    QPointF end;
    QPointF controlOffset; // from the midpoint of the segment
    QPointF control;
};

struct Vein {
    QPointF start;
    double heading = 0;
    QList<Segment> segments;
    QPainterPath path() const;
};

QList<Blob> blobs(const QSizeF& size);
QList<Vein> veins(const QSizeF& size);

} // namespace MarbleLayout
