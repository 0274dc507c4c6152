#include "ThemedLabel.h"

#include "Theme.h"
#include "UiFont.h"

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

void ThemedLabel::setDark(bool dark) {
    if (m_dark == dark)
        return;
    m_dark = dark;
    applyColour();
}

void ThemedLabel::applyColour() {
    const Theme theme{m_dark};
    QPalette palette = this->palette();
    switch (m_tone) {
    case Tone::text:
        palette.setColor(QPalette::WindowText, theme.text());
        break;
    case Tone::muted:
        palette.setColor(QPalette::WindowText, theme.mutedText());
        break;
    case Tone::faint:
        palette.setColor(QPalette::WindowText, theme.faintText());
        break;
    }
    setPalette(palette);
}
