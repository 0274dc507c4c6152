// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Spring.h"
#include "StyledButton.h"
#include "TidyPhase.h"

class ClockSubscription;
class Transition;

// The tidy card's main button, in the primary style, its label following the tidy phase:
// "Tidy now" with sparkles at rest, "Tidying…" with pulsing sparkles while working,
// "Cleaned" with a checkmark when done. A new phase cross-fades the title and replaces the
// symbol. Only at rest does it take clicks; otherwise it looks enabled but lets them pass.
class TidyButton : public StyledButton {
    Q_OBJECT
public:
    static constexpr Spring phaseSpring{0.25, 1};

    explicit TidyButton(QWidget* parent = nullptr);

    TidyPhase phase() const { return m_phase; }
    void setPhase(TidyPhase phase);

    static QString title(TidyPhase phase);
    static Glyph glyphFor(TidyPhase phase);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPhaseLabel(QPainter& painter, const QRectF& frame, TidyPhase phase, qreal opacity,
                         qreal glyphScale, const QColor& colour, double seconds) const;

    TidyPhase m_phase = TidyPhase::idle;
    TidyPhase m_previous = TidyPhase::idle;
    Transition* m_swap;  // 0: the previous label, 1: the current one
    Transition* m_press; // 1 while pressed
    ClockSubscription* m_pulse;
};
