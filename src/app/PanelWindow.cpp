// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelWindow.h"
#include "AppIcon.h"

#include <QVBoxLayout>

namespace {

Qt::WindowFlags flagsFor(PanelWindow::Kind kind) {
    if (kind == PanelWindow::Kind::preview)
        // CustomizeWindowHint without a title or button hint: the window manager draws
        // no title text and no close, minimise or maximise button.
        return Qt::Window | Qt::CustomizeWindowHint;
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
           Qt::WindowMinimizeButtonHint;
}

} // namespace

PanelWindow::PanelWindow(QWidget* content, Kind kind, QWidget* parent)
    : QWidget(parent, flagsFor(kind))
    , m_content(content) {
    setObjectName(QStringLiteral("PanelWindow"));
    setWindowTitle(kind == Kind::preview ? QStringLiteral("Sorvanel Panel Preview")
                                         : QStringLiteral("Sorvanel"));
    setWindowIcon(AppIcon::icon());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
}
