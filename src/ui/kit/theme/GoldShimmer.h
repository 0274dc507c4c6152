// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Theme.h"

#include <QLinearGradient>
#include <QList>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The animated gold of thin borders: the theme's metallic gradient with a bright band
// added on top (plus blending) that sweeps from left to right once per period. It keeps
// no state; the band's position is a function of the shared clock's seconds, so every
// shimmer on screen sweeps at the same moments.
class GoldShimmer {
public:
    static constexpr double standardPeriod = 5.5;
    static constexpr double sweepSeconds = 2.2;

    explicit GoldShimmer(bool dark, double period = standardPeriod);

    // The band's centre in fractions of the frame's width: -0.4 at the start of a
    // period, 1.4 after 2.2 seconds, where it waits until the period ends.
    static double bandPosition(double seconds, double period = standardPeriod);
    // Whether the band is on its way across; outside the sweep nothing of it is drawn,
    // so a border only needs frames during the sweep.
    static bool sweeping(double seconds, double period = standardPeriod);

    QLinearGradient band(const QRectF& frame, double position) const;

    // Fills the whole frame.
    void paint(QPainter& painter, const QRectF& frame, double seconds) const;
    // Shows the shimmer of `frame` only through `mask` (usually a border ring).
    void paintMasked(QPainter& painter, const QRectF& frame, const QPainterPath& mask, double seconds) const;

    // The usual case: a `width`-point border along the inside of a rounded rectangle's edge
    // (a capsule when `radius` is half the height). Cheaper than paintMasked with border().
    void paintBorder(QPainter& painter, const QRectF& rect, qreal radius, double seconds,
                     qreal width = 1) const;

    // The ring of a `width`-point stroke along the inside of a rounded rectangle's edge.
    static QPainterPath border(const QRectF& rect, qreal radius, qreal width = 1);

    double period() const { return m_period; }

private:
    void paintThrough(QPainter& painter, const QRectF& frame, const QPainterPath& mask, double seconds,
                      const QList<QRectF>& area) const;

    Theme m_theme;
    double m_period;
};
