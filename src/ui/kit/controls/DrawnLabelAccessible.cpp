// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawnLabelAccessible.h"

#include <QVariant>
#include <QWidget>

DrawnLabelAccessible::DrawnLabelAccessible(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::StaticText) {}

QString DrawnLabelAccessible::text(QAccessible::Text t) const {
    const QString own = QAccessibleWidget::text(t);
    // Only an empty Name falls back to the property; other kinds of text return unchanged. Without
    // a `text` property the name stays empty.
    if (t != QAccessible::Name || !own.isEmpty())
        return own;
    return widget()->property("text").toString();
}
