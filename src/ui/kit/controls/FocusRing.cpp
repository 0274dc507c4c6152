// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusRing.h"

#include "Theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QWidget>

namespace {

constexpr char KeyboardFocus[] = "sorvanelKeyboardFocus";

bool fromKeyboard(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// Focus that leaves for another window or a menu and comes back is the same focus: the ring
// it had returns with it.
bool passing(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

// One filter for every control: it keeps no state of its own.
class Watcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!passing(reason))
            widget->setProperty(KeyboardFocus, event->type() == QEvent::FocusIn && fromKeyboard(reason));
        widget->update();
        return false;
    }
};

Watcher* watcher() {
    static Watcher* shared = new Watcher;
    return shared;
}

} // namespace

namespace FocusRing {

void track(QWidget* control) {
    control->installEventFilter(watcher());
}

bool shown(const QWidget* control) {
    return control->hasFocus() && control->property(KeyboardFocus).toBool();
}

void paint(QPainter& painter, const QWidget* control, const QPainterPath& shape) {
    if (shown(control))
        paintShape(painter, Theme::of(control), shape);
}

void paintShape(QPainter& painter, const Theme& theme, const QPainterPath& shape) {
    // Kept inside the shape so it is never clipped by the control's own bounds.
    QPainterPathStroker stroker;
    stroker.setWidth(2 * Width);
    const QPainterPath ring = stroker.createStroke(shape).intersected(shape);
    // A thin halo inside the ring parts it from a fill of the same hue (the gold buttons).
    stroker.setWidth(2 * (Width + 1));
    const QPainterPath halo = stroker.createStroke(shape).intersected(shape).subtracted(ring);
    painter.save();
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(halo, theme.dark ? QColor(0, 0, 0, 160) : QColor(255, 255, 255, 200));
    painter.fillPath(ring, theme.dark ? theme.goldHi() : theme.goldDeep());
    painter.restore();
}

void paintCapsule(QPainter& painter, const QWidget* control, const QRectF& rect) {
    if (!shown(control))
        return;
    QPainterPath capsule;
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    capsule.addRoundedRect(rect, radius, radius);
    paint(painter, control, capsule);
}

} // namespace FocusRing
