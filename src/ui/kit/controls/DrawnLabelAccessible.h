// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

// A painted text read as a label: its accessible name, or else its `text` property.
class DrawnLabelAccessible : public QAccessibleWidget {
public:
    explicit DrawnLabelAccessible(QWidget* widget);

    QString text(QAccessible::Text t) const override;
};
