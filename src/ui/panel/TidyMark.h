// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Glyphs.h"
#include "SpringValue.h"
#include "TidyPhase.h"

#include <QWidget>

class ClockSubscription;

// The symbol of the tidy control: sparkles at rest and while working (a little larger,
// pulsing), a gold checkmark with a glow when done, a lock while the desktop is out of
// reach. Every change of phase springs; the symbol bounces on entering and leaving done
// and is replaced with a shrink-and-grow when it changes.
class TidyMark : public QWidget {
    Q_OBJECT
public:
    static constexpr Spring phaseSpring{0.35, 0.6};
    static constexpr qreal workingScale = 1.12;
    // One highlight step of the working pulse; the pulse runs forward and back.
    static constexpr double pulseStepSeconds = 0.35;
    static constexpr double bounceSeconds = 0.6;

    // What one phase shows, before animation.
    struct Look {
        Glyph glyph = Glyph::Sparkles;
        bool done = false;
        qreal pointSize = 22;
        int weight = 400;
        bool operator==(const Look&) const = default;
    };
    static Look lookFor(TidyPhase phase, bool locked);

    explicit TidyMark(QWidget* parent = nullptr);

    void setPhase(TidyPhase phase);
    void setLocked(bool locked);
    TidyPhase phase() const { return m_phase; }
    bool locked() const { return m_locked; }
    bool animating() const;

    void paintAt(QPainter& painter, double seconds) const;

    QSize sizeHint() const override { return {38, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed(bool phaseChanged, bool doneChanged);
    bool moving(double seconds) const;
    void drawLook(QPainter& painter, const Look& look, qreal opacity, qreal scale, double seconds) const;

    TidyPhase m_phase = TidyPhase::idle;
    bool m_locked = false;
    Look m_look;
    Look m_previous;
    SpringValue m_scale{phaseSpring, 1};
    SpringValue m_replace{phaseSpring, 1}; // 0: the previous look, 1: the current one
    double m_bounceStart = -1e9;
    ClockSubscription* m_clock;
};
