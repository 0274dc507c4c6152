// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

class CardModifier;

// The soft shadow of a card: black at 0.25 (dark) or 0.05 (light), blur radius 12, 4 down.
// A widget cannot paint outside itself, so this one lies beneath the card among its
// siblings, a little larger, and follows the card wherever it goes, and its scheme.
class CardShadow : public QWidget {
public:
    explicit CardShadow(CardModifier* card);

    static constexpr qreal blurRadius = 12;
    static constexpr qreal offsetDown = 4;
    static QColor colour(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    CardModifier* m_card;
    // Blurring is slow: the picture is made once per size, resolution and scheme.
    QImage m_image;
    QSize m_imageFor;
};
