// SPDX-License-Identifier: GPL-3.0-or-later
#include "CardModifier.h"

#include "AnimationClock.h"
#include "CardShadow.h"
#include "ClockSubscription.h"
#include "GoldShimmer.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

// Lays its content out inside a padded card, paints the card's translucent layers and border, and
// keeps a separate shadow widget among its siblings. The shadow is made here when there is a
// parent, and made again by `event` whenever the parent changes. The clock subscription stays
// wanted from the start, because `onTick` itself finds out when a sweep of the border begins;
// `m_bandShown`, shared with `paintEvent`, tells it whether a band is still to be wiped off.
CardModifier::CardModifier(qreal padding, QWidget* parent)
    : QWidget(parent)
    , m_padding(padding)
    , m_layout(new QVBoxLayout(this))
    , m_frames(new ClockSubscription(this, [this](double seconds) { onTick(seconds); })) {
    m_layout->setSpacing(0);
    setPadding(padding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_frames->setWanted(true);
    if (parent)
        m_shadow = new CardShadow(this);
}

CardModifier::~CardModifier() {
    // The shadow is a child of the card's parent, so deleting the card alone would leave it
    // behind. If the parent has already deleted it, the `QPointer` is null.
    delete m_shadow;
}

void CardModifier::setPadding(qreal padding) {
    m_padding = padding;
    // Layout margins are whole numbers: a padding of 12.5 insets by 13, while `padding` still
    // reports 12.5.
    const int inset = int(std::lround(padding));
    m_layout->setContentsMargins(inset, inset, inset, inset);
}

void CardModifier::setContent(QWidget* content) {
    // `takeAt` hands over the layout item only, so the widget it holds is deleted separately. A
    // null `content` just empties the card.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (content)
        m_layout->addWidget(content);
}

QColor CardModifier::material(bool dark) {
    return dark ? QColor(36, 36, 40, 110) : QColor(250, 250, 252, 110);
}

qreal CardModifier::borderOpacity(bool dark) {
    return dark ? 0.75 : 0.85;
}

bool CardModifier::event(QEvent* event) {
    // The shadow falls outside the card, so it is a sibling drawn just beneath it.
    if (event->type() == QEvent::ParentChange) {
        // The old shadow belongs to the former parent, so it cannot serve as a sibling any more.
        delete m_shadow;
        m_shadow = parentWidget() ? new CardShadow(this) : nullptr;
    }
    return QWidget::event(event);
}

void CardModifier::onTick(double seconds) {
    // Between sweeps the border is still: repaint only while the band is on its way and
    // once more to take it off.
    const bool band = GoldShimmer::sweeping(seconds);
    if (!band && !m_bandShown)
        return;
    m_bandShown = band;
    const int w = width();
    const int h = height();
    const int edge = 2;
    update(QRect(0, 0, w, edge));
    update(QRect(0, h - edge, w, edge));
    update(QRect(0, 0, edge, h));
    update(QRect(w - edge, 0, edge, h));
    // The rounded corners reach further in than the straight edges.
    const int corner = int(cornerRadius);
    for (const QRect& r :
         {QRect(0, 0, corner, corner), QRect(w - corner, 0, corner, corner),
          QRect(0, h - corner, corner, corner), QRect(w - corner, h - corner, corner, corner)})
        update(r);
}

void CardModifier::paintEvent(QPaintEvent*) {
    const Theme theme = Theme::of(this);
    const QRectF frame = QRectF(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(material(theme.dark));
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
    painter.setBrush(theme.cardFill());
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);

    // Set after the two fills, so that it thins the border alone.
    painter.setOpacity(borderOpacity(theme.dark));
    const double seconds = AnimationClock::shared().now();
    // A repaint from another cause may be the one that shows the band; noting it here makes the
    // next tick after the sweep clear it.
    m_bandShown = GoldShimmer::sweeping(seconds);
    GoldShimmer(theme.dark).paintMasked(painter, frame, GoldShimmer::border(frame, cornerRadius, 1), seconds);
}
