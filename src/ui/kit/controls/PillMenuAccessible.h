// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class PillMenu;

// A pill menu as a screen reader reads it: a combo box named by its row's label (its buddy)
// whose value is the current label, also as its read-only text (what AT-SPI readers read of
// a combo box); pressing it opens the menu.
class PillMenuAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PillMenuAccessible(PillMenu* menu);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The current label as text with no selection and no cursor to move.
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    // Tells a screen reader that the menu's value changed.
    static void valueChanged(PillMenu* menu);

private:
    PillMenu* menu() const;
};
