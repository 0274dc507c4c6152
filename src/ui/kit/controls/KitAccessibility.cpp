// SPDX-License-Identifier: GPL-3.0-or-later
#include "KitAccessibility.h"

#include "DrawnLabelAccessible.h"
#include "PillMenu.h"
#include "PillMenuAccessible.h"
#include "PillPicker.h"
#include "PillPickerAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaClassInfo>
#include <QWidget>

namespace {

bool readAsLabel(const QObject* object) {
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfClassInfo("accessibleRole");
    return index >= 0 && qstrcmp(meta->classInfo(index).value(), "label") == 0;
}

// Windows of their own that a screen reader lists; menus and tooltips are Qt's.
bool listedWindow(const QWidget* widget) {
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

QAccessibleInterface* kitFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("PillPicker"))
        return new PillPickerAccessible(static_cast<PillPicker*>(widget));
    if (className == QLatin1String("PillMenu"))
        return new PillMenuAccessible(static_cast<PillMenu*>(widget));
    // Asked for each class from the most derived up: answer once, for the widget's own class.
    if (className == QLatin1String(object->metaObject()->className()) && readAsLabel(object))
        return new DrawnLabelAccessible(widget);
    // Qt reads a plain top-level widget as a filler, which screen readers do not list.
    if (className == QLatin1String("QWidget") && listedWindow(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void KitAccessibility::install() {
    static const bool installed = [] {
        QAccessible::installFactory(kitFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void KitAccessibility::announce(QWidget* source, const QString& message) {
    if (!QAccessible::isActive() || !source)
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(source, message);
    QAccessible::updateAccessibility(&announcement);
#else
    Q_UNUSED(message);
#endif
    QAccessibleEvent changed(source, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}
