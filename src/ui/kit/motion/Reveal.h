// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpringValue.h"

#include <QWidget>

class ClockSubscription;

// Shows or hides one child by letting the space it takes grow and shrink on a spring, so
// whatever lies below glides along. The child keeps its full height all the while and is
// clipped; it is hidden once closed. `gap` is room above the child that comes and goes with
// it, where a layout's spacing would stay behind at a closed, empty reveal.
class Reveal : public QWidget {
    Q_OBJECT
public:
    Reveal(QWidget* child, Spring spring, int gap = 0, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    bool animating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int childHeight(int width) const;
    qreal shown() const;
    void follow();

    QWidget* m_child;
    int m_gap;
    bool m_open = false;
    SpringValue m_presence;
    ClockSubscription* m_frames;
};
