// SPDX-License-Identifier: GPL-3.0-or-later
#include "PillMenuAccessible.h"

#include "PillMenu.h"

#include <algorithm>

// Presents the menu to assistive technology without keeping any copy of it: the value, the text
// range and the character count are each read afresh from the menu's current label. Requests come
// in through the overridden accessors, and both actions end in the menu's open(). News goes the
// other way through the static valueChanged, which needs no instance of this class.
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

// The caller gets a bare pointer and treats it as the requested interface, so the cast to the text
// base has to happen here, where the compiler can adjust the address. Other types go to the base
// class.
void* PillMenuAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void PillMenuAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
}

QString PillMenuAccessible::text(int startOffset, int endOffset) const {
    const QString label = menu()->currentLabel();
    // A negative end means the end of the label. For "Medium", (0, -1) gives all 6 characters and
    // (2, 4) gives "di".
    if (endOffset < 0 || endOffset > label.size())
        endOffset = int(label.size());
    // The end is settled first, so the clamp's bounds are in order; a start past the end, such as
    // (9, 4), yields an empty string.
    startOffset = std::clamp(startOffset, 0, endOffset);
    return label.mid(startOffset, endOffset - startOffset);
}

int PillMenuAccessible::characterCount() const {
    return int(menu()->currentLabel().size());
}

// The whole label is one run without attributes, whatever offset is asked about.
QString PillMenuAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

QStringList PillMenuAccessible::actionNames() const {
    return {showMenuAction(), pressAction()};
}

void PillMenuAccessible::doAction(const QString& actionName) {
    // The action can arrive without passing through mouse or keyboard handling, so the enabled
    // state is checked here.
    if ((actionName == showMenuAction() || actionName == pressAction()) && menu()->isEnabled())
        menu()->open();
}

void PillMenuAccessible::valueChanged(PillMenu* menu) {
    // Without an active accessibility client the event is not built at all.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(menu, menu->currentLabel());
    QAccessible::updateAccessibility(&event);
}
