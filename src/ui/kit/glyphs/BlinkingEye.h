// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EyeGlyph.h"
#include "SpringValue.h"

#include <QWidget>

class ClockSubscription;

// The Keep Awake card's eye: a closed and an open glyph on top of each other; a change of
// `open` springs between them (the lid stretches up and fades while the open eye grows
// from a thin line, and back).
class BlinkingEye : public QWidget {
    Q_OBJECT
public:
    static constexpr Spring blinkSpring{0.38, 0.72};

    explicit BlinkingEye(QWidget* parent = nullptr);

    void setOpen(bool open);
    void setLineWidth(qreal width);
    bool isOpen() const { return m_open; }

    // 0 shows the closed glyph, 1 the open one; a spring may carry it a little past.
    double openness(double seconds) const { return m_openness.value(seconds); }
    bool animating() const;

    // Both layers at openness `q`, as painted into (0, 0, size).
    static void draw(QPainter& painter, const QSizeF& size, bool dark, qreal lineWidth, double q,
                     std::optional<double> seconds);
    static EyeGlyph::Style glyphStyle(bool dark, bool open, qreal lineWidth);

    QSize sizeHint() const override { return {38, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onTick(double seconds);
    void syncClock(double seconds);

    bool m_open = false;
    qreal m_lineWidth = 2;
    SpringValue m_openness{blinkSpring, 0};
    ClockSubscription* m_clock;
    bool m_sheenShown = false;
};
