// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClockSubscription.h"

#include "AnimationClock.h"

#include <QEvent>
#include <QWidget>

// Joins a view's wish for frames with its visibility. setWanted() and the show and hide events
// caught by the filter both lead to sync(), which attaches or detaches this object, not the view
// itself, as the clock's key.
ClockSubscription::ClockSubscription(QWidget* view, std::function<void(double)> onTick)
    : QObject(view)
    , m_view(view)
    , m_onTick(std::move(onTick)) {
    if (!m_onTick)
        m_onTick = [view](double) { view->update(); };
    view->installEventFilter(this);
}

ClockSubscription::~ClockSubscription() {
    AnimationClock::shared().detach(this);
}

void ClockSubscription::setWanted(bool wanted) {
    if (m_wanted == wanted)
        return;
    m_wanted = wanted;
    sync();
}

bool ClockSubscription::attached() const {
    return AnimationClock::shared().isAttached(this);
}

bool ClockSubscription::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        sync();
    // The events are only observed; returning true would keep them from the view.
    return false;
}

void ClockSubscription::sync() {
    auto& clock = AnimationClock::shared();
    // Repeating either branch is fine: attaching again replaces the callback, and detaching an
    // absent key removes nothing.
    if (m_wanted && m_view->isVisible())
        clock.attach(this, m_onTick);
    else
        clock.detach(this);
}
