// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TextRoll.h"
#include "ThemedLabel.h"

#include <QWidget>

// One line of text that changes like a counter (the digits that change roll in), cut short
// at the end when it does not fit. The tidy card's subtitle.
class RollingLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    RollingLabel(qreal points, ThemedLabel::Tone tone, QWidget* parent = nullptr);

    QString text() const { return m_text.text(); }
    void setText(const QString& text);
    bool isRolling() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemedLabel::Tone m_tone;
    TextRoll m_text;
};
