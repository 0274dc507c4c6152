#pragma once

#include "TextRoll.h"
#include "ThemedLabel.h"

#include <QWidget>

// One line of text that changes like a counter (the digits that change roll in), cut short
// at the end when it does not fit. The tidy card's subtitle.
class RollingLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark WRITE setDark)
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    RollingLabel(qreal points, ThemedLabel::Tone tone, QWidget* parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QString text() const { return m_text.text(); }
    void setText(const QString& text);
    bool isRolling() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dark = false;
    ThemedLabel::Tone m_tone;
    TextRoll m_text;
};
