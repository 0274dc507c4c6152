// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToggleSwitch.h"

#include "FocusRing.h"
#include "SoftShadow.h"
#include "Transition.h"

#include <QPainter>

namespace {

// Paints a switch from one animated value, 0 for off and 1 for on, which drives both the track
// colour and the knob position so that they stay in step. The track dimensions come from one
// table, used for the size hint and for painting alike.
QSize trackSize(ToggleSwitch::Size size) {
    switch (size) {
    case ToggleSwitch::Size::Mini:
        return {26, 15};
    case ToggleSwitch::Size::Small:
        return {32, 18};
    case ToggleSwitch::Size::Regular:
        break;
    }
    return {38, 22};
}

// Blends alpha along with the colour channels, so a translucent track grows solid as it takes the
// tint. The amount has to lie between 0 and 1, or a channel could leave its valid range.
QColor mix(const QColor& from, const QColor& to, qreal amount) {
    auto lerp = [amount](float a, float b) { return a + (b - a) * float(amount); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

} // namespace

ToggleSwitch::ToggleSwitch(Size size, QWidget* parent)
    : QAbstractButton(parent)
    , m_size(size)
    , m_knob(new Transition(this, Spring{0.25, 0.9})) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::track(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::setTint(const QColor& tint) {
    m_tint = tint;
    update();
}

QSize ToggleSwitch::sizeHint() const {
    return trackSize(m_size);
}

QSize ToggleSwitch::minimumSizeHint() const {
    return sizeHint();
}

void ToggleSwitch::checkStateSet() {
    m_knob->setTarget(isChecked() ? 1 : 0);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const Theme theme = Theme::of(this);
    // A spring can run past its target; the clamp keeps the knob inside the track and the blend in
    // range.
    const qreal on = std::clamp(m_knob->value(), 0.0, 1.0);
    const QSizeF size = trackSize(m_size);
    // Centres the track when the widget is given more room than its hint.
    const QRectF track(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    const qreal radius = track.height() / 2;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    QColor offTrack = theme.text();
    offTrack.setAlphaF(theme.dark ? 0.18f : 0.1f);
    const QColor onTrack = m_tint.isValid() ? m_tint : theme.gold();
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(offTrack, onTrack, on));
    painter.drawRoundedRect(track, radius, radius);

    const qreal inset = m_size == Size::Mini ? 1.5 : 2;
    const qreal knobSide = track.height() - 2 * inset;
    // Regular: the inset is 2, the knob 22 - 4 = 18 and the travel 38 - 4 - 18 = 16, so the knob's
    // left edge runs from 2 to 18 within the track.
    const qreal travel = track.width() - 2 * inset - knobSide;
    const QRectF knob(track.left() + inset + travel * on, track.top() + inset, knobSide, knobSide);
    QPainterPath knobShape;
    knobShape.addEllipse(knob);
    // The shadow goes down before the white fill, which then covers the part of it under the knob.
    SoftShadow::paint(painter, knobShape, QColor(0, 0, 0, 60), 1.5, QPointF(0, 0.5));
    painter.fillPath(knobShape, Qt::white);
    FocusRing::paintCapsule(painter, this, track);
}
