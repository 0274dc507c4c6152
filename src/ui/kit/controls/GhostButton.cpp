// SPDX-License-Identifier: GPL-3.0-or-later
#include "GhostButton.h"

#include "FocusRing.h"

#include <QPainter>

namespace {
constexpr int Side = 30;
}

GhostButton::GhostButton(std::optional<Glyph> glyph, QWidget* parent)
    : StyledButton(parent) {
    setGlyph(glyph);
    setFixedSize(Side, Side);
}

QSize GhostButton::sizeHint() const {
    return {Side, Side};
}

QSize GhostButton::minimumSizeHint() const {
    return sizeHint();
}

bool GhostButton::hitButton(const QPoint& pos) const {
    // Adding half a pixel measures from the pixel's centre to the circle's centre at (15, 15). The
    // limit is the squared radius, 30 * 30 / 4.0 = 225: pixel (15, 0) gives 0.25 + 210.25 = 210.5
    // and hits, while the corner (0, 0) gives 420.5 and misses.
    const QPointF offset = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    return QPointF::dotProduct(offset, offset) <= Side * Side / 4.0;
}

void GhostButton::paintEvent(QPaintEvent*) {
    const Theme theme = this->theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, Side, Side);
    if (isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.quietFill());
        painter.drawEllipse(frame);
    }
    paintLabel(painter, frame, 13, QFont::Medium, theme.mutedText());
    FocusRing::paintCapsule(painter, this, frame);
}
