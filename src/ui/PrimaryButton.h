#pragma once

#include "StyledButton.h"

class Transition;

// The filled capsule of a card's main action: full width, 34 high, text-coloured, label in
// 13-point semibold in the opposite colour. Pressing dims it to 0.8 and shrinks it to 0.98
// with a 0.12-second ease-out; disabled it is drawn at 0.28.
class PrimaryButton : public StyledButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& text = {}, QWidget* parent = nullptr);

    static qreal opacity(bool enabled, qreal pressed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Transition* m_press;
};
