// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StyledButton.h"

// The light capsule of the lesser actions: quiet fill with a hairline border, label in
// medium weight in the text colour. `small` makes it 26 high with 12-point text, `expand`
// stretches it across the available width. Pressed 0.7, disabled 0.35; no animation.
class SecondaryButton : public StyledButton {
    Q_OBJECT
    Q_PROPERTY(bool expand READ expand WRITE setExpand)
    Q_PROPERTY(bool small READ small WRITE setSmall)
public:
    explicit SecondaryButton(const QString& text = {}, QWidget* parent = nullptr);

    bool expand() const { return m_expand; }
    void setExpand(bool expand);
    bool small() const { return m_small; }
    void setSmall(bool small);

    static qreal opacity(bool enabled, bool pressed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal labelPoints() const { return m_small ? 12 : 13; }

    bool m_expand = false;
    bool m_small = false;
};
