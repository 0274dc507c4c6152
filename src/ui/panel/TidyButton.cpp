// SPDX-License-Identifier: GPL-3.0-or-later
#include "TidyButton.h"

#include "AnimationClock.h"
#include "ClockSubscription.h"
#include "FocusRing.h"
#include "KitAccessibility.h"
#include "PrimaryButton.h"
#include "TidyMark.h"
#include "Transition.h"
#include "UiFont.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal Height = 34;
constexpr qreal LabelSize = 13;
constexpr int LabelWeight = QFont::DemiBold;

// The working sparkles brighten and dim, forward and back, like the tidy mark's.
qreal pulse(double seconds) {
    // A full swing lasts four steps: 1 at the start, 0.675 after one step, 0.35 after two, then
    // back up. It never reaches 0, so the symbol stays visible.
    const double period = 4 * TidyMark::pulseStepSeconds;
    return 0.35 + 0.65 * (0.5 + 0.5 * std::cos(2 * M_PI * seconds / period));
}

} // namespace

TidyButton::TidyButton(QWidget* parent)
    : StyledButton(parent)
    , m_swap(new Transition(this, phaseSpring))
    , m_press(new Transition(this, 0.12))
    , m_pulse(new ClockSubscription(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Starts at the end of the swap, so the first paint shows the current label alone and no fade
    // from m_previous.
    m_swap->jump(1);
    setText(title(m_phase));
    setGlyph(glyphFor(m_phase));
}

QString TidyButton::title(TidyPhase phase) {
    switch (phase) {
    case TidyPhase::working:
        return QStringLiteral("Tidying\u2026");
    case TidyPhase::done:
        return QStringLiteral("Cleaned");
    case TidyPhase::idle:
        break;
    }
    // Idle leaves the switch to end here, as would a value outside the enum, so there is a title
    // in every case.
    return QStringLiteral("Tidy now");
}

Glyph TidyButton::glyphFor(TidyPhase phase) {
    return phase == TidyPhase::done ? Glyph::Checkmark : Glyph::Sparkles;
}

void TidyButton::setPhase(TidyPhase phase) {
    if (phase == m_phase)
        return;
    // Kept before the phase is overwritten: paintEvent draws the outgoing label from it for as
    // long as the swap runs.
    m_previous = m_phase;
    m_phase = phase;
    setText(title(phase));
    KitAccessibility::announce(this, title(phase));
    setGlyph(glyphFor(phase));
    // Back to 0 even in mid-swap. Only two labels are remembered, so going from idle to working to
    // done in quick succession drops "Tidy now" at once and fades from "Tidying…".
    m_swap->jump(0);
    m_swap->setTarget(1);
    // The pulse is worked out from the clock at paint time, so frames are wanted only in the phase
    // that shows it.
    m_pulse->setWanted(phase == TidyPhase::working);
    // A press still held when the phase leaves idle would otherwise keep its pressed look,
    // although the button no longer takes clicks.
    if (phase != TidyPhase::idle)
        setDown(false);
    update();
}

QSize TidyButton::sizeHint() const {
    // Measured from the current title, so the hint changes with the phase. A label 81.3 wide gives
    // 82 + 34 = 116.
    return {int(std::ceil(labelSize(LabelSize, LabelWeight).width())) + 2 * 17, int(Height)};
}

QSize TidyButton::minimumSizeHint() const {
    return sizeHint();
}

bool TidyButton::hitButton(const QPoint& pos) const {
    // Qt asks this for mouse presses and releases. Refusing here rather than disabling the button
    // keeps its full-strength look while working and done.
    return m_phase == TidyPhase::idle && StyledButton::hitButton(pos);
}

void TidyButton::keyPressEvent(QKeyEvent* event) {
    if (m_phase != TidyPhase::idle) {
        // An ignored key event goes on to the parent widget; the base class would have taken Space
        // as a press.
        event->ignore();
        return;
    }
    StyledButton::keyPressEvent(event);
}

void TidyButton::paintPhaseLabel(QPainter& painter, const QRectF& frame, TidyPhase phase, qreal opacity,
                                 qreal glyphScale, const QColor& colour, double seconds) const {
    if (opacity <= 0)
        return;
    const QFont font = UiFont::make(LabelSize, LabelWeight);
    const QString words = title(phase);
    const qreal side = Glyphs::side(LabelSize);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(words);
    // Symbol, gap and words are centred as one group, so x starts half their joint width left of
    // the middle.
    qreal x = frame.center().x() - (side + labelSpacing + textWidth) / 2;

    painter.save();
    // Multiplied rather than set, to keep the opacity the caller has already put on the painter.
    painter.setOpacity(painter.opacity() * opacity);
    const QRectF box(x, frame.center().y() - side / 2, side, side);
    // This inner save confines the scaling and the pulse to the symbol; the words after it get the
    // phase's opacity only.
    painter.save();
    painter.translate(box.center());
    painter.scale(glyphScale, glyphScale);
    painter.translate(-box.center());
    if (phase == TidyPhase::working)
        painter.setOpacity(painter.opacity() * pulse(seconds));
    Glyphs::paint(painter, glyphFor(phase), box, LabelWeight, colour);
    painter.restore();
    x += side + labelSpacing;
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(x, frame.top(), frame.right() - x, frame.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, words);
    painter.restore();
}

void TidyButton::paintEvent(QPaintEvent*) {
    m_press->setTarget(isDown() ? 1 : 0);
    const qreal pressed = m_press->value();
    // Held to 0 to 1 because both opacities, k and 1 - k, are taken from it.
    const qreal k = std::clamp(m_swap->value(), 0.0, 1.0);
    const double seconds = AnimationClock::shared().now();
    const Theme theme = this->theme();
    const QColor labelColour = theme.dark ? Qt::black : Qt::white;
    // Idle and working share the sparkles, so between those two the symbol keeps its size and only
    // the words visibly change.
    const bool sameGlyph = glyphFor(m_previous) == glyphFor(m_phase);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintAtOpacity(painter, PrimaryButton::opacity(isEnabled(), pressed), [&](QPainter& p) {
        const QRectF frame = QRectF(rect());
        PrimaryButton::paintCapsule(p, frame, pressed, theme);
        // The symbol's replace: the old one shrinks away while the new one grows in.
        if (k < 1)
            paintPhaseLabel(p, frame, m_previous, 1 - k, sameGlyph ? 1 : 1 - 0.5 * k, labelColour, seconds);
        // Halfway, at k = 0.5, both labels have opacity 0.5 and, if their symbols differ, scale
        // 0.75. At k = 1 the new one stands alone at full size.
        paintPhaseLabel(p, frame, m_phase, k, sameGlyph ? 1 : 0.5 + 0.5 * k, labelColour, seconds);
    });
    // Outside paintAtOpacity, so the ring is not dimmed along with the button.
    FocusRing::paintCapsule(painter, this, QRectF(rect()));
}
