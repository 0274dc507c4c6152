// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrimaryButton.h"

#include "FocusRing.h"
#include "Transition.h"

#include <QPainter>

#include <cmath>

namespace {
// Paints a capsule button whose pressed look is driven by one animated value from 0 to 1. Each
// paint sets that value's target from the button's down state, then reads the current value for
// both the opacity and the scale. The static helpers take everything as arguments, so the same
// look can be drawn without an instance.
constexpr qreal Height = 34;
constexpr qreal LabelSize = 13;
constexpr int LabelWeight = QFont::DemiBold;
} // namespace

PrimaryButton::PrimaryButton(const QString& text, QWidget* parent)
    : StyledButton(parent)
    , m_press(new Transition(this, 0.12)) {
    setText(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Halfway through a press gives 0.9; when disabled, the press value is ignored.
qreal PrimaryButton::opacity(bool enabled, qreal pressed) {
    return enabled ? 1 - 0.2 * pressed : 0.28;
}

void PrimaryButton::paintCapsule(QPainter& painter, const QRectF& frame, qreal pressed, const Theme& theme) {
    const qreal scale = 1 - 0.02 * pressed;
    // Moves the origin to the centre and back, so the capsule shrinks evenly: 100 by 34 fully
    // pressed becomes 98 by 33.32.
    painter.translate(frame.center());
    painter.scale(scale, scale);
    painter.translate(-frame.center());
    const qreal radius = frame.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.text());
    painter.drawRoundedRect(frame, radius, radius);
}

QSize PrimaryButton::sizeHint() const {
    // The 17 on each side equals the radius of the 34-high ends, keeping the label between the
    // curves.
    return {int(std::ceil(labelSize(LabelSize, LabelWeight).width())) + 2 * 17, int(Height)};
}

QSize PrimaryButton::minimumSizeHint() const {
    return sizeHint();
}

void PrimaryButton::paintEvent(QPaintEvent*) {
    // The platform reports presses through the down state; follow it wherever it changed.
    m_press->setTarget(isDown() ? 1 : 0);
    const qreal pressed = m_press->value();
    const Theme theme = this->theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintAtOpacity(painter, opacity(isEnabled(), pressed), [&](QPainter& p) {
        const QRectF frame = QRectF(rect());
        paintCapsule(p, frame, pressed, theme);
        // The capsule has the text colour, so the label takes the opposite one.
        paintLabel(p, frame, LabelSize, LabelWeight, theme.dark ? Qt::black : Qt::white);
    });
    FocusRing::paintCapsule(painter, this, QRectF(rect()));
}
