// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextRoll.h"

#include "Transition.h"

// Keeps the new and replaced texts beside a transition from 0 to 1, which starts out finished.
TextRoll::TextRoll(QWidget* view)
    : m_roll(new Transition(view, Spring{0.5, 1})) {
    m_roll->jump(1);
}

bool TextRoll::set(const QString& text) {
    if (text == m_text)
        return false;
    m_previous = m_text;
    m_text = text;
    // Without this return to 0, the target would already be 1 and `setTarget` would do nothing.
    m_roll->jump(0);
    m_roll->setTarget(1);
    return true;
}

bool TextRoll::isRolling() const {
    return m_roll->isRunning();
}

qreal TextRoll::progress() const {
    return m_roll->value();
}
