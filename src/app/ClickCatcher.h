// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A see-through window over the whole desktop, shown just below the panel while it is open,
// that hears of the presses outside the panel. Under XWayland an X pointer grab never sees a
// click on what the compositor draws itself (GNOME's background, another Wayland client), and
// clicking there moves no focus, so nothing else tells the panel it should close. Only under
// XWayland, where the compositor surely composites (on a plain X server the window would be
// painted black and the panel's own grab sees every click), and only on GNOME.
class ClickCatcher : public QWidget {
    Q_OBJECT

public:
    explicit ClickCatcher(QWidget* parent = nullptr);

    // Whether the panel needs one on this desktop.
    static bool needed();

    // Covers every screen; the panel, shown next, opens above it.
    void cover();

Q_SIGNALS:
    void pressed(Qt::MouseButton button, const QPoint& global, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
