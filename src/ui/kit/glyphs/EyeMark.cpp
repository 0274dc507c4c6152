// SPDX-License-Identifier: GPL-3.0-or-later
#include "EyeMark.h"

#include "BlinkingEye.h"
#include "Theme.h"

#include <QEvent>

// Keeps the inherited glyph's stored style current by building it again at construction, when the
// eye opens or closes, and on a palette change, since its colours are fixed when it is made.
EyeMark::EyeMark(QWidget* parent)
    : EyeGlyph(parent) {
    restyle();
}

EyeGlyph::Style EyeMark::markStyle(bool dark, bool open) {
    return BlinkingEye::glyphStyle(dark, open, 1.8);
}

void EyeMark::setOpen(bool open) {
    if (m_open == open)
        return;
    m_open = open;
    restyle();
}

void EyeMark::changeEvent(QEvent* event) {
    EyeGlyph::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void EyeMark::restyle() {
    setStyle(markStyle(Theme::of(this).dark, m_open));
}
