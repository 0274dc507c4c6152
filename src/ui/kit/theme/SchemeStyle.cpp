// SPDX-License-Identifier: GPL-3.0-or-later
#include "SchemeStyle.h"

#include "Theme.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

// Sits in front of a base style and answers two cases itself: the hints for etched and dithered
// disabled text, and menu separators without a label. Other requests go on to QProxyStyle with
// their arguments unchanged.
SchemeStyle::SchemeStyle(QStyle* base)
    : QProxyStyle(base) {}

int SchemeStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    if (hint == SH_EtchDisabledText || hint == SH_DitherDisabledText)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void SchemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    // Null when the option is absent or of another type, hence the test of `item` before its
    // fields are read.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuItem && item && item->menuItemType == QStyleOptionMenuItem::Separator &&
        item->text.isEmpty()) {
        // One device-independent pixel across the item, inset like the entries' text.
        const int inset = pixelMetric(PM_MenuHMargin, option, widget) + 6;
        // With a margin of 4 the inset is 10, so an item 200 wide gets a line of 180.
        const QRect line(item->rect.left() + inset, item->rect.center().y(), item->rect.width() - 2 * inset,
                         1);
        painter->fillRect(line, Theme::of(item->palette).separator());
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
