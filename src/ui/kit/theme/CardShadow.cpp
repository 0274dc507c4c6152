// SPDX-License-Identifier: GPL-3.0-or-later
#include "CardShadow.h"

#include "CardModifier.h"
#include "SoftShadow.h"
#include "Theme.h"

#include <QEvent>
#include <QPainter>

// Draws a blurred rounded rectangle beneath a card, as its sibling. An event filter on the card
// drives it: changes of place, size, visibility or stacking lead to `follow`, while a palette
// change discards the cached image. `paintEvent` renders that image again when it is missing or no
// longer fits the card's size or the pixel ratio.
CardShadow::CardShadow(CardModifier* card)
    : QWidget(card->parentWidget())
    , m_card(card) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    card->installEventFilter(this);
    follow();
}

QColor CardShadow::colour(bool dark) {
    return QColor(0, 0, 0, dark ? 64 : 13);
}

bool CardShadow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_card) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        // A card hidden before its window first shows gets neither Hide nor, while hidden,
        // Move and Resize; only these say that it is no longer to be shown.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::ZOrderChange:
            follow();
            break;
        case QEvent::PaletteChange:
            // The check in `paintEvent` does not compare schemes, so the image is emptied to force
            // a new one.
            m_image = {};
            update();
            break;
        default:
            break;
        }
    }
    // The card still has to handle these events itself.
    return false;
}

void CardShadow::follow() {
    const int reach = int(SoftShadow::reach(blurRadius)); // whole points
    const QRect card = m_card->geometry();
    // With a reach of 24, a card at (50, 50) of 100 by 60 would give (26, 30) and 148 by 108.
    setGeometry(card.adjusted(-reach, -reach + int(offsetDown), reach, reach + int(offsetDown)));
    // Asks only about the card relative to the parent, so a window not yet shown does not count as
    // hiding it.
    setVisible(m_card->isVisibleTo(parentWidget()));
    // A newly made child lies on top of its siblings, so without this the shadow would cover the
    // card.
    stackUnder(m_card);
}

void CardShadow::paintEvent(QPaintEvent*) {
    const QSize cardSize = m_card->size();
    const qreal ratio = devicePixelRatioF();
    if (m_image.isNull() || m_imageFor != cardSize || m_image.devicePixelRatio() != ratio) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), cardSize), CardModifier::cornerRadius,
                             CardModifier::cornerRadius);
        m_image = SoftShadow::render(shape, colour(Theme::of(m_card).dark), blurRadius, ratio);
        m_imageFor = cardSize;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_image);
}
