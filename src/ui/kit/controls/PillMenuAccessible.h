// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class PillMenu;

// A pill menu as a screen reader reads it: a combo box named by its row's label (its buddy)
// whose value is the current label; pressing it opens the menu.
class PillMenuAccessible : public QAccessibleWidget {
public:
    explicit PillMenuAccessible(PillMenu* menu);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    // Tells a screen reader that the menu's value changed.
    static void valueChanged(PillMenu* menu);

private:
    PillMenu* menu() const;
};
