// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StyledButton.h"

class QPainter;
class QRectF;
class Transition;
struct Theme;

// The filled capsule of a card's main action: full width, 34 high, text-coloured, label in
// 13-point semibold in the opposite colour. Pressing dims it to 0.8 and shrinks it to 0.98
// with a 0.12-second ease-out; disabled it is drawn at 0.28.
class PrimaryButton : public StyledButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& text = {}, QWidget* parent = nullptr);

    static qreal opacity(bool enabled, qreal pressed);
    // The capsule filled in `theme`'s text colour, shrunk as far as `pressed` (0 to 1) asks;
    // `painter` is left scaled for the label.
    static void paintCapsule(QPainter& painter, const QRectF& frame, qreal pressed, const Theme& theme);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Transition* m_press;
};
