// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A text of the settings in one of the theme's three text tones, at a size in points. The
// tone follows the scheme of the window the label is in.
class ThemedLabel : public QLabel {
    Q_OBJECT
public:
    enum class Tone { text, muted, faint };

    explicit ThemedLabel(const QString& text, qreal points, int weight = QFont::Normal,
                         Tone tone = Tone::text, QWidget* parent = nullptr);

    // A note under a setting: 11 points, faint, wrapping onto as many lines as it needs.
    static ThemedLabel* hint(const QString& text, QWidget* parent = nullptr);

    Tone tone() const { return m_tone; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColour();

    Tone m_tone;
};
