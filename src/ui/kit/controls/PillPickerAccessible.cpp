// SPDX-License-Identifier: GPL-3.0-or-later
#include "PillPickerAccessible.h"

#include "PillPicker.h"

#include <QWidget>
#include <QWindow>

// Exposes each pill of the picker as a child element, although the pills are painted and have no
// widgets of their own. The list creates the children on demand and keeps only their registry ids,
// while each child holds a guarded pointer to the picker and its index and computes every answer
// from them. When the selection changes, the picker calls selectionMoved, which reports states,
// value and focus. A child whose index no longer exists stays registered but reports itself
// invalid.
PillPickerAccessible::PillPickerAccessible(PillPicker* picker)
    : QAccessibleWidget(picker, QAccessible::PageTabList) {}

// The pills are registered separately from the list, so they have to be removed along with it.
PillPickerAccessible::~PillPickerAccessible() {
    for (const QAccessible::Id id : std::as_const(m_pills))
        QAccessible::deleteAccessibleInterface(id);
}

PillPicker* PillPickerAccessible::picker() const {
    return static_cast<PillPicker*>(widget());
}

int PillPickerAccessible::childCount() const {
    return int(picker()->options().size());
}

QAccessibleInterface* PillPickerAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    // Fills the list in order, so the position in m_pills equals the pill's index: asking first
    // for child 2 creates 0, 1 and 2. Entries remain when the options shrink and serve again when
    // they grow.
    while (m_pills.size() <= index) {
        auto* pill = new PillAccessible(picker(), int(m_pills.size()));
        m_pills.append(QAccessible::registerAccessibleInterface(pill));
    }
    return QAccessible::accessibleInterface(m_pills.at(index));
}

int PillPickerAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const int index = int(m_pills.indexOf(QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child))));
    // An unknown interface gives -1 already; a pill kept from a longer set of options is turned
    // into -1 here.
    return index < childCount() ? index : -1;
}

QAccessibleInterface* PillPickerAccessible::childAt(int x, int y) const {
    // Assistive technology asks in screen coordinates, while cellRect() works in the picker's own.
    const QPointF local = picker()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i) {
        if (picker()->cellRect(i).contains(local))
            return child(i);
    }
    return nullptr;
}

// The picker holds the real keyboard focus and the selected pill stands in for it. With nothing
// selected, child(-1) gives null.
QAccessibleInterface* PillPickerAccessible::focusChild() const {
    return picker()->hasFocus() ? child(picker()->selectedIndex()) : nullptr;
}

QString PillPickerAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        const int selected = picker()->selectedIndex();
        return selected >= 0 ? picker()->spokenLabel(picker()->options().at(selected)) : QString();
    }
    return QAccessibleWidget::text(t);
}

// Call it once the picker holds the new selection, because the pills and the value are read from
// its current state.
void PillPickerAccessible::selectionMoved(PillPicker* picker, int from, int to) {
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker);
    if (!list)
        return;
    // These flags name which states changed, not their new values; the same event therefore suits
    // the pill left and the pill reached.
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    for (const int index : {from, to}) {
        // An index of -1, when either selection matches no option, has no child and is skipped.
        if (QAccessibleInterface* pill = list->child(index)) {
            QAccessibleStateChangeEvent event(pill, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
    QAccessibleValueChangeEvent value(picker, list->text(QAccessible::Value));
    QAccessible::updateAccessibility(&value);
    // The keyboard moved along the pills: the reader follows to the newly selected one.
    if (QAccessibleInterface* pill = list->child(to); pill && picker->hasFocus()) {
        QAccessibleEvent focus(pill, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

PillAccessible::PillAccessible(PillPicker* picker, int index)
    : m_picker(picker)
    , m_index(index) {}

// The pointer turns null when the picker is destroyed, and the index can fall out of range when
// the options shrink, so both are checked before use.
bool PillAccessible::isValid() const {
    return m_picker && m_index < m_picker->options().size();
}

QWindow* PillAccessible::window() const {
    return m_picker ? m_picker->window()->windowHandle() : nullptr;
}

QAccessibleInterface* PillAccessible::parent() const {
    return m_picker ? QAccessible::queryAccessibleInterface(m_picker.data()) : nullptr;
}

QString PillAccessible::text(QAccessible::Text t) const {
    if (!isValid() || t != QAccessible::Name)
        return {};
    return m_picker->spokenLabel(m_picker->options().at(m_index));
}

QRect PillAccessible::rect() const {
    if (!isValid())
        return {};
    // Rounds outwards to whole pixels: a pill from 37.5 to 75 becomes 37 to 75, 38 wide.
    const QRect local = m_picker->cellRect(m_index).toAlignedRect();
    return QRect(m_picker->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State PillAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const bool selected = m_picker->selectedIndex() == m_index;
    state.selectable = true;
    state.checkable = true;
    state.selected = selected;
    state.checked = selected;
    // Matches focusChild() of the list, so both name the same pill as focused.
    state.focused = selected && m_picker->hasFocus();
    state.invisible = !m_picker->isVisible();
    state.disabled = !m_picker->isEnabled();
    return state;
}

void* PillAccessible::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList PillAccessible::actionNames() const {
    return {pressAction()};
}

void PillAccessible::doAction(const QString& actionName) {
    // press() checks the index but not whether the picker is enabled, so that is decided here.
    if (actionName == pressAction() && isValid() && m_picker->isEnabled())
        m_picker->press(m_index);
}
