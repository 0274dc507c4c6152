// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpringValue.h"

#include <QImage>
#include <QWidget>

class ClockSubscription;

// The full-bleed background of the panel and the settings window: a soft gradient, the
// marble pattern, a light from the top left and, while Keep Awake is on, a warm glow in
// the top-right corner that fades in and out.
class Backdrop : public QWidget {
    Q_OBJECT
public:
    // The fade of the warm glow.
    static constexpr Spring fadeSpring{0.5, 1};

    explicit Backdrop(QWidget* parent = nullptr);

    void setAwake(bool awake);
    bool awake() const { return m_awake; }
    bool animating() const;

    // `glow` is the warm glow's opacity, 0 to 1.
    static void draw(QPainter& painter, const QSize& size, bool dark, qreal glow, qreal devicePixelRatio);
    // The still layers (and the full glow when `awake`), composed once per size and scheme.
    static QImage picture(const QSize& size, bool dark, bool awake, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void paintWarmGlow(QPainter& painter, const QSize& size, bool dark);

    bool m_awake = false;
    SpringValue m_glow{fadeSpring, 0};
    ClockSubscription* m_clock;
};
