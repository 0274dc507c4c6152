// SPDX-License-Identifier: GPL-3.0-or-later
#include "Divider.h"

#include "Theme.h"

#include <QPainter>

Divider::Divider(QWidget* parent)
    : QWidget(parent) {
    // Width is left to the layout while height stays at one pixel, so the fill covers the whole
    // widget.
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Theme::of(this).hairline());
}
