// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaletteScheme.h"

#include <QGuiApplication>
#include <QPalette>

// Compares the lightness of window and text; a tie, or a process without a QGuiApplication, counts
// as not dark.
bool paletteIsDark() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}
