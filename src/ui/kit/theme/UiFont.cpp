// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiFont.h"

#include <QGuiApplication>
#include <QScreen>

// Turns a layout size into font points through the primary screen's DPI, or 96 without one: at 96,
// size 12 becomes 9 points.
QFont UiFont::make(qreal size, int weight) {
    QFont font = QGuiApplication::font();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(size * 72.0 / dpi);
    font.setWeight(QFont::Weight(weight));
    return font;
}
