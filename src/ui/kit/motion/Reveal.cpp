// SPDX-License-Identifier: GPL-3.0-or-later
#include "Reveal.h"

#include "AnimationClock.h"
#include "ClockSubscription.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

// Animates the height around one child with a spring that runs between 0 (closed) and 1 (open).
// setOpen() aims the spring and asks for frames; each frame calls follow(), which places the child
// and announces new geometry, and the layout then reads the scaled height back through the size
// hints. Once the spring rests, follow() gives up the frames and hides a closed child.
Reveal::Reveal(QWidget* child, Spring spring, int gap, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_gap(gap)
    , m_presence(spring, 0)
    , m_frames(new ClockSubscription(this, [this](double) { follow(); })) {
    child->setParent(this);
    child->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Reveal::setOpen(bool open) {
    if (open == m_open)
        return;
    m_open = open;
    const double now = AnimationClock::shared().now();
    // Hidden, the widget receives no ticks, so the spring goes straight to its end.
    if (isVisible())
        m_presence.setTarget(open ? 1 : 0, now);
    else
        m_presence.jumpTo(open ? 1 : 0);
    if (open)
        m_child->show();
    m_frames->setWanted(m_presence.moving(now));
    follow();
}

bool Reveal::animating() const {
    return m_presence.moving(AnimationClock::shared().now());
}

qreal Reveal::shown() const {
    // A spring value beyond either end is cut off, so the height never exceeds the full one or
    // turns negative.
    return std::clamp(m_presence.value(AnimationClock::shared().now()), 0.0, 1.0);
}

int Reveal::childHeight(int width) const {
    // A child of fixed height is taken at that height, whatever its hints say.
    if (m_child->minimumHeight() == m_child->maximumHeight())
        return m_child->minimumHeight();
    if (m_child->hasHeightForWidth())
        return m_child->heightForWidth(width);
    return m_child->sizeHint().height();
}

int Reveal::heightForWidth(int width) const {
    // The gap shrinks along with the child: with a gap of 8 and a child of 40, a quarter open
    // gives 12.
    return int(std::lround(shown() * (m_gap + childHeight(width))));
}

QSize Reveal::sizeHint() const {
    const QSize natural = m_child->sizeHint();
    return {natural.width(), heightForWidth(width() > 0 ? width() : natural.width())};
}

QSize Reveal::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void Reveal::follow() {
    const double now = AnimationClock::shared().now();
    if (!m_presence.moving(now)) {
        m_frames->setWanted(false);
        if (!m_open)
            m_child->hide();
    }
    m_child->setGeometry(0, m_gap, width(), childHeight(width()));
    updateGeometry();
}

bool Reveal::event(QEvent* event) {
    // The child asks its parent for room whenever its own size changes.
    if (event->type() == QEvent::LayoutRequest)
        follow();
    return QWidget::event(event);
}

void Reveal::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only places the child; follow() would also call updateGeometry() and ask for another layout
    // pass from within a resize.
    m_child->setGeometry(0, m_gap, width(), childHeight(width()));
}
