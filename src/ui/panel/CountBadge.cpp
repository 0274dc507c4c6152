// SPDX-License-Identifier: GPL-3.0-or-later
#include "CountBadge.h"

#include "AnimationClock.h"
#include "ClockSubscription.h"
#include "GoldShimmer.h"
#include "KitAccessibility.h"
#include "Theme.h"
#include "UiFont.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
// Draws a number on a capsule whose width follows its text, with a gold border that moves at
// times. A shared clock drives the border: each tick asks whether the band is sweeping and
// repaints just when the picture would differ. The tick and paintEvent() share m_bandShown, which
// records whether the band was last seen on the border.
constexpr qreal Inset = 8;
constexpr qreal Height = 22;

QFont badgeFont() {
    // The system font's digits are all one width already, so the badge never twitches.
    return UiFont::make(12, QFont::DemiBold);
}

} // namespace

CountBadge::CountBadge(QWidget* parent)
    : QWidget(parent)
    , m_frames(new ClockSubscription(this, [this](double seconds) {
        // The border only moves while the shimmer's band sweeps across it.
        const bool band = GoldShimmer::sweeping(seconds);
        // One more repaint follows the last sweeping tick, or the band would stay frozen on the
        // border.
        if (band || m_bandShown)
            update();
        m_bandShown = band;
    })) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_frames->setWanted(true);
    KitAccessibility::install();
}

void CountBadge::setCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    // A new number can need another width, as from 9 to 10, so the layout has to ask for the size
    // again.
    updateGeometry();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

QSize CountBadge::sizeHint() const {
    const qreal textWidth = QFontMetricsF(badgeFont()).horizontalAdvance(text());
    // The width never falls below the height, so a short number sits in a circle: text 5 wide
    // gives 22, text 7 wide gives 7 + 16 = 23.
    return {int(std::ceil(std::max(textWidth + 2 * Inset, Height))), int(Height)};
}

QSize CountBadge::minimumSizeHint() const {
    return sizeHint();
}

void CountBadge::paintEvent(QPaintEvent*) {
    const Theme theme = Theme::of(this);
    const QRectF frame = QRectF(rect());
    const qreal radius = frame.height() / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.quietFill());
    painter.drawRoundedRect(frame, radius, radius);
    const double seconds = AnimationClock::shared().now();
    // A repaint for another reason can be the first to draw the band; noting it here lets the next
    // tick clear it.
    m_bandShown = GoldShimmer::sweeping(seconds);
    GoldShimmer(theme.dark).paintBorder(painter, frame, radius, seconds);
    painter.setFont(badgeFont());
    painter.setPen(theme.text());
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, text());
}
