// SPDX-License-Identifier: GPL-3.0-or-later
#include "SecondaryButton.h"

#include "FocusRing.h"
#include "GoldShimmer.h"

#include <QPainter>

#include <cmath>

// Paints a quiet capsule with a hairline and a label, choosing its measures from the small flag
// and its opacity straight from the button's state. labelPoints() serves both the size hint and
// the painting, so the room asked for fits the text drawn.
SecondaryButton::SecondaryButton(const QString& text, QWidget* parent)
    : StyledButton(parent) {
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SecondaryButton::setExpand(bool expand) {
    m_expand = expand;
    // Only the horizontal policy changes; the height stays fixed.
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void SecondaryButton::setSmall(bool small) {
    m_small = small;
    // Both text size and height change, so the layout has to ask again and the button has to
    // repaint.
    updateGeometry();
    update();
}

qreal SecondaryButton::opacity(bool enabled, bool pressed) {
    // Disabled wins over pressed.
    if (!enabled)
        return 0.35;
    return pressed ? 0.7 : 1;
}

QSize SecondaryButton::sizeHint() const {
    const qreal inset = m_small ? 10 : 13;
    const qreal width = labelSize(labelPoints(), QFont::Medium).width() + 2 * inset;
    // A small label 50.2 wide gives 70.2, rounded up to 71 by 26, so the text isn't short of a
    // fraction.
    return {int(std::ceil(width)), m_small ? 26 : 34};
}

QSize SecondaryButton::minimumSizeHint() const {
    return sizeHint();
}

void SecondaryButton::paintEvent(QPaintEvent*) {
    const Theme theme = this->theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintAtOpacity(painter, opacity(isEnabled(), isDown()), [&](QPainter& p) {
        const QRectF frame = QRectF(rect());
        const qreal radius = frame.height() / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(theme.quietFill());
        p.drawRoundedRect(frame, radius, radius);
        // The border is a filled shape, not a stroke, which is why it works with the pen switched
        // off.
        p.fillPath(GoldShimmer::border(frame, radius, 1), theme.hairline());
        paintLabel(p, frame, labelPoints(), QFont::Medium, theme.text());
    });
    FocusRing::paintCapsule(painter, this, QRectF(rect()));
}
