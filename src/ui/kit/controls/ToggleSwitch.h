// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Theme.h"

#include <QAbstractButton>

class Transition;

// The on/off switch of the platform, in its three control sizes, its track filled with the
// tint while on. It is a checkable button: `toggled` follows every change, `clicked` only the
// user's.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor tint READ tint WRITE setTint)
public:
    enum class Size { Mini, Small, Regular };

    explicit ToggleSwitch(Size size = Size::Regular, QWidget* parent = nullptr);

    // Invalid: the theme's gold.
    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void checkStateSet() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_tint;
    Size m_size;
    Transition* m_knob;
};
