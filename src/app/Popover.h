// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>

#include <optional>

class ClickCatcher;
class QPropertyAnimation;
class WindowEdge;

// The panel hanging under the tray icon: a frameless top-level window without a taskbar
// entry that takes the size its content asks for, stays placed against its anchor as that
// size changes, and closes on Escape, on a click outside it and when the program loses the
// focus. Not a popup: screen readers list it, and no X pointer grab can trap it on a
// Wayland desktop.
class Popover : public QWidget {
    Q_OBJECT

public:
    explicit Popover(QWidget* parent = nullptr);

    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // Opens at `anchor` (global coordinates) with a short fade, and takes the keyboard.
    void showAt(const QRect& anchor);
    // Opens beside the bar that holds `click` (global), where the host told where the click
    // was but not where the icon is. `activationToken`, from the host, lets the window
    // system give the panel the focus.
    void showFrom(const QPoint& click, const QString& activationToken = {});
    // Fades out and hides; does nothing when not shown.
    void dismiss();
    bool shown() const;

    // True while the panel fades out and for a moment after. A click on the tray icon while
    // the panel is open closes it by being a click outside (or by taking the focus away);
    // the tray may still report that same click, which must not open the panel again.
    bool justClosed() const;

Q_SIGNALS:
    void closed();
    // The height of the free area of the screen it opens on, told before it takes its size,
    // so that content taller than a short screen can give up room.
    void roomChanged(int height);
    // A press outside the panel, which closes it and goes no further (where the panel holds
    // the pointer, see grabPointer(), or under XWayland, see ClickCatcher):
    // where and with which button, so that a right click on the tray icon can still open
    // the menu.
    void pressedOutside(Qt::MouseButton button, const QPoint& global, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Where the X server alone decides who sees a click, the panel holds the pointer while
    // open, so that a click anywhere outside reaches it; elsewhere losing the focus says so.
    void grabPointer();
    void releasePointer();
    void open(const QString& activationToken);
    void showCatcher();
    void pressOutside(Qt::MouseButton button, const QPoint& global, Qt::KeyboardModifiers modifiers);
    void place();
    QRect area() const;

    QWidget* m_content = nullptr;
    QRect m_anchor;
    std::optional<QPoint> m_click;
    QElapsedTimer m_closedAt;
    QPropertyAnimation* m_fade = nullptr;
    WindowEdge* m_edge = nullptr;
    ClickCatcher* m_catcher = nullptr;
    bool m_closing = false;
    bool m_wantsGrab = false;
    bool m_grabbed = false;
    bool m_placeOnExpose = false;
};
