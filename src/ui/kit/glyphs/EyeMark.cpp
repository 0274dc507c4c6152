#include "EyeMark.h"

#include "BlinkingEye.h"

EyeMark::EyeMark(QWidget* parent)
    : EyeGlyph(parent) {
    setStyle(markStyle(m_dark, m_open));
}

EyeGlyph::Style EyeMark::markStyle(bool dark, bool open) {
    return BlinkingEye::glyphStyle(dark, open, 1.8);
}

void EyeMark::setDark(bool dark) {
    if (m_dark == dark)
        return;
    m_dark = dark;
    setStyle(markStyle(m_dark, m_open));
}

void EyeMark::setOpen(bool open) {
    if (m_open == open)
        return;
    m_open = open;
    setStyle(markStyle(m_dark, m_open));
}
