// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

// An offscreen layer over `rect` of a target painter, at the target's device resolution
// (including its current scale), so a group of drawings can be clipped or composited
// together before they land on the target. finish() draws it; the destructor does too.
class PaintLayer {
public:
    PaintLayer(QPainter& target, const QRectF& rect);
    ~PaintLayer();
    PaintLayer(const PaintLayer&) = delete;
    PaintLayer& operator=(const PaintLayer&) = delete;

    // Draws in the target's logical coordinates.
    QPainter& painter() { return m_painter; }
    QImage& image() { return m_image; }
    qreal scaleY() const { return m_sy; }

    void finish();

private:
    QPainter& m_target;
    QRectF m_rect;
    qreal m_sx = 1;
    qreal m_sy = 1;
    QImage m_image;
    QPainter m_painter;
    bool m_done = false;
};
