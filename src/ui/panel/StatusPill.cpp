// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusPill.h"

#include "GoldShimmer.h"
#include "KitAccessibility.h"
#include "RollingText.h"
#include "SoftShadow.h"
#include "Theme.h"
#include "UiFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// The four sizes make up both the size hint and the drawing, so a change here moves the two
// together.
constexpr qreal Inset = 9;
constexpr qreal Spacing = 6;
constexpr qreal Dot = 6;
constexpr qreal Height = 22;

QFont textFont() {
    return UiFont::make(11, QFont::Medium);
}

} // namespace

StatusPill::StatusPill(QWidget* parent)
    : QWidget(parent)
    , m_text(this) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitAccessibility::install();
}

void StatusPill::setOn(bool on) {
    m_on = on;
    update();
}

void StatusPill::setText(const QString& text) {
    // When the roll reports no change, nothing is measured, repainted or announced again, so
    // callers may set the same text as often as they like.
    if (!m_text.set(text))
        return;
    // The width depends on the text, so the layout has to ask for the size hint again; a repaint
    // alone would keep the old width.
    updateGeometry();
    update();
    KitAccessibility::announce(this, text);
}

bool StatusPill::isRolling() const {
    return m_text.isRolling();
}

QSize StatusPill::sizeHint() const {
    const qreal textWidth = QFontMetricsF(textFont()).horizontalAdvance(m_text.text());
    // Rounded up so the last letter is not cut: a text 40.2 wide gives 9 + 6 + 6 + 40.2 + 9 =
    // 70.2, hence 71.
    return {int(std::ceil(Inset + Dot + Spacing + textWidth + Inset)), int(Height)};
}

QSize StatusPill::minimumSizeHint() const {
    return sizeHint();
}

void StatusPill::paintEvent(QPaintEvent*) {
    const Theme theme = Theme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect());
    const qreal radius = frame.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.cardFill());
    painter.drawRoundedRect(frame, radius, radius);
    painter.fillPath(GoldShimmer::border(frame, radius, 1), theme.hairline());

    const QRectF dot(Inset, frame.center().y() - Dot / 2, Dot, Dot);
    QPainterPath dotShape;
    dotShape.addEllipse(dot);
    if (m_on) {
        QColor glow = theme.gold();
        glow.setAlphaF(0.8f);
        // The glow goes down first, so that the dot covers its middle.
        SoftShadow::paint(painter, dotShape, glow, 3);
        painter.fillPath(dotShape, theme.metallic(dot));
    } else {
        painter.fillPath(dotShape, theme.faintText());
    }

    // A rolling word leaves upwards and arrives from below: kept inside the capsule's border,
    // and off its round ends while the capsule has not yet grown to a longer word.
    QPainterPath inside;
    const QRectF inner = frame.adjusted(1, 1, -1, -1);
    inside.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    // Set only now, because the clip would also cut whatever else is painted after it; the
    // capsule, border and dot are already drawn.
    painter.setClipPath(inside);
    const qreal left = dot.right() + Spacing;
    // In a capsule 80 wide the text starts at 21 and gets 80 - 21 - 9 + 2 = 52, reaching 2 into
    // the right inset.
    const QRectF textRect(left, 0, frame.width() - left - Inset + 2, frame.height());
    RollingText::paint(painter, textRect, textFont(), m_on ? theme.text() : theme.mutedText(),
                       m_text.previous(), m_text.text(), m_text.progress());
}
