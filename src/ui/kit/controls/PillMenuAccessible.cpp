// SPDX-License-Identifier: GPL-3.0-or-later
#include "PillMenuAccessible.h"

#include "PillMenu.h"

PillMenuAccessible::PillMenuAccessible(PillMenu* menu)
    : QAccessibleWidget(menu, QAccessible::ComboBox) {}

PillMenu* PillMenuAccessible::menu() const {
    return static_cast<PillMenu*>(widget());
}

QString PillMenuAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return menu()->currentLabel();
    return QAccessibleWidget::text(t);
}

QAccessible::State PillMenuAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.hasPopup = true;
    return state;
}

QStringList PillMenuAccessible::actionNames() const {
    return {showMenuAction(), pressAction()};
}

void PillMenuAccessible::doAction(const QString& actionName) {
    if ((actionName == showMenuAction() || actionName == pressAction()) && menu()->isEnabled())
        menu()->open();
}

void PillMenuAccessible::valueChanged(PillMenu* menu) {
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(menu, menu->currentLabel());
    QAccessible::updateAccessibility(&event);
}
