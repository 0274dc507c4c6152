#pragma once

#include <QLabel>

// A text of the settings in one of the theme's three text tones, at a size in points.
class ThemedLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark WRITE setDark)
public:
    enum class Tone { text, muted, faint };

    explicit ThemedLabel(const QString& text, qreal points, int weight = QFont::Normal,
                         Tone tone = Tone::text, QWidget* parent = nullptr);

    // A note under a setting: 11 points, faint, wrapping onto as many lines as it needs.
    static ThemedLabel* hint(const QString& text, QWidget* parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    Tone tone() const { return m_tone; }

private:
    void applyColour();

    Tone m_tone;
    bool m_dark = false;
};
