// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Theme.h"

#include <QPointer>
#include <QWidget>

class CardShadow;
class ClockSubscription;
class QVBoxLayout;

// The card that holds each part of the panel and the settings: the content inset by
// `padding` and stretched across, on a rounded rectangle (radius 16) of card fill over a
// translucent material, edged by the gold shimmer and lifted by a soft shadow.
class CardModifier : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal padding READ padding WRITE setPadding)
public:
    static constexpr qreal cornerRadius = 16;

    explicit CardModifier(qreal padding = 16, QWidget* parent = nullptr);
    ~CardModifier() override;

    qreal padding() const { return m_padding; }
    void setPadding(qreal padding);

    // Content goes into this layout, top to bottom.
    QVBoxLayout* contentLayout() const { return m_layout; }
    void setContent(QWidget* content);

    // What lies under the card fill where the platform would blur what is behind.
    static QColor material(bool dark);
    static qreal borderOpacity(bool dark);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onTick(double seconds);

    qreal m_padding;
    QVBoxLayout* m_layout;
    // Owned by the card's parent like any child, but it goes with the card.
    QPointer<CardShadow> m_shadow;
    ClockSubscription* m_frames;
    bool m_bandShown = false;
};
