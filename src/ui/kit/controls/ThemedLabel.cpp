// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThemedLabel.h"

#include "Theme.h"
#include "UiFont.h"

#include <QEvent>

ThemedLabel::ThemedLabel(const QString& text, qreal points, int weight, Tone tone, QWidget* parent)
    : QLabel(text, parent)
    , m_tone(tone) {
    setFont(UiFont::make(points, weight));
    setTextFormat(Qt::PlainText);
    applyColour();
}

ThemedLabel* ThemedLabel::hint(const QString& text, QWidget* parent) {
    auto* label = new ThemedLabel(text, 11, QFont::Normal, Tone::faint, parent);
    label->setWordWrap(true);
    return label;
}

void ThemedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new window or a new scheme: the tone is the scheme's.
    if (event->type() == QEvent::PaletteChange)
        applyColour();
}

void ThemedLabel::applyColour() {
    const Theme theme = Theme::of(this);
    QColor colour;
    switch (m_tone) {
    case Tone::text:
        colour = theme.text();
        break;
    case Tone::muted:
        colour = theme.mutedText();
        break;
    case Tone::faint:
        colour = theme.faintText();
        break;
    }
    // Setting it changes the palette once more; the second time round there is nothing to do.
    QPalette palette = this->palette();
    if (palette.color(QPalette::Active, QPalette::WindowText) == colour &&
        palette.color(QPalette::Inactive, QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}
