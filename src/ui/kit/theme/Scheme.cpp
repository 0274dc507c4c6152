/*
 * Writes the scheme into a widget and its descendants of that moment; widgets added later need
 * another call.
 */
#include "Scheme.h"

#include <QWidget>

namespace {

void setOn(QWidget* widget, bool dark) {
    // Setting an undeclared name would create a dynamic property on the widget.
    if (widget->metaObject()->indexOfProperty("dark") >= 0)
        widget->setProperty("dark", dark);
}

} // namespace

void Scheme::apply(QWidget* root, bool dark) {
    if (!root)
        return;
    setOn(root, dark);
    const QList<QWidget*> inside = root->findChildren<QWidget*>();
    for (QWidget* widget : inside)
        setOn(widget, dark);
}
