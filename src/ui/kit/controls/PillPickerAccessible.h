// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QPointer>

class PillPicker;

// A pill picker as a screen reader reads it: a page-tab list (Qt has no radio group) whose
// children are the pills, each named by its label, the selected one selected and checked.
// Its value is the selected pill's label.
class PillPickerAccessible : public QAccessibleWidget {
public:
    explicit PillPickerAccessible(PillPicker* picker);
    ~PillPickerAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

    // Tells a screen reader that the selection moved from pill `from` to pill `to`.
    static void selectionMoved(PillPicker* picker, int from, int to);

private:
    PillPicker* picker() const;

    // The pills' interfaces, made when first asked for and owned by Qt's registry.
    mutable QList<QAccessible::Id> m_pills;
};

// One pill: a page tab, pressed by its action.
class PillAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PillAccessible(PillPicker* picker, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<PillPicker> m_picker;
    int m_index;
};
