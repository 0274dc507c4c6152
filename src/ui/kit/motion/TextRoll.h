// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;
class Transition;

// A text that rolls in like a counter when it changes: the text, the one it replaces and
// how far the roll has come. Held by the views that show such a text.
class TextRoll {
public:
    explicit TextRoll(QWidget* view);

    const QString& text() const { return m_text; }
    const QString& previous() const { return m_previous; }
    // Starts the roll to `text`; false, and nothing starts, when the text is the same.
    bool set(const QString& text);
    bool isRolling() const;
    // 0 as the roll starts, 1 once the new text is all there.
    qreal progress() const;

private:
    QString m_text;
    QString m_previous;
    Transition* m_roll;
};
