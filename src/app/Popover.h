// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>

class QPropertyAnimation;
class WindowEdge;

// The panel hanging under the tray icon: a frameless popup that takes the size its
// content asks for, stays placed against its anchor as that size changes, and closes on
// a click outside it or on Escape. It has no taskbar entry.
class Popover : public QWidget {
    Q_OBJECT

public:
    explicit Popover(QWidget* parent = nullptr);

    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // Opens at `anchor` (global coordinates) with a short fade, and takes the keyboard.
    void showAt(const QRect& anchor);
    // Fades out and hides; does nothing when not shown.
    void dismiss();
    bool shown() const;

    // True for a moment after the popup closed. A click on the tray icon while the panel is
    // open closes it by being a click outside; the tray may still report that same click,
    // which must not open the panel again.
    bool justClosed() const;

Q_SIGNALS:
    void closed();
    // The height of the free area of the screen it opens on, told before it takes its size,
    // so that content taller than a short screen can give up room.
    void roomChanged(int height);
    // A press outside the panel, which closes it and goes no further (see the constructor):
    // where and with which button, so that a right click on the tray icon can still open
    // the menu.
    void pressedOutside(Qt::MouseButton button, const QPoint& global, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void place();
    QRect area() const;

    QWidget* m_content = nullptr;
    QRect m_anchor;
    QElapsedTimer m_closedAt;
    QPropertyAnimation* m_fade = nullptr;
    WindowEdge* m_edge = nullptr;
    bool m_closing = false;
};
