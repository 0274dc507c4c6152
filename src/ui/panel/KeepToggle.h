// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Spring.h"

#include <QAbstractButton>

class Transition;

// The row that opens and closes the panel's keep list: "Keep on desktop", how many desktop
// items are kept ("None", "1 item", "3 items") and a chevron that turns down while open.
// The whole row is the button.
class KeepToggle : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen WRITE setOpen)
    Q_PROPERTY(QString countText READ countText)
public:
    static constexpr Spring turnSpring{0.25, 1};

    explicit KeepToggle(QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    void setKept(int kept);
    QString countText() const { return m_countText; }
    // Where the chevron is headed: 0 degrees points right, 90 down.
    qreal chevronDegrees() const;

    static QString countText(int kept);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_open = false;
    QString m_countText;
    Transition* m_turn;
};
