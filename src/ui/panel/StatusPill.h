// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TextRoll.h"

#include <QString>
#include <QWidget>

// The status badge of the panel's header: a dot and a short text in a card-filled capsule.
// On, the dot is metallic gold with a glow and the text full strength; off, both are quiet.
// A new text rolls in like a counter.
class StatusPill : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "label")
    Q_PROPERTY(bool on READ on WRITE setOn)
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit StatusPill(QWidget* parent = nullptr);

    bool on() const { return m_on; }
    void setOn(bool on);
    QString text() const { return m_text.text(); }
    void setText(const QString& text);
    bool isRolling() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
    TextRoll m_text;
};
