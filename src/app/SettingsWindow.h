// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QScrollArea;

// The settings window: a normal top-level window (with a taskbar entry while it is open)
// that takes the size of the settings view inside it, scrolling it only where the screen
// is too low for all of it, so that the whole window stays on the screen. Closing it (also
// with Escape or Ctrl+W) only hides it, so the next opening shows the same window where the
// user left it.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    explicit SettingsWindow(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

    // Moves the window's top-left corner to `topLeft` and fits its height to the room
    // below it.
    void placeAt(const QPoint& topLeft);
    // Takes the view's size again, within the room the screen has below the window's top.
    void fitContent();
    // Whether the view is taller than the window and scrolls.
    bool scrolls() const;

Q_SIGNALS:
    // The window is about to close.
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_content;
    QScrollArea* m_scroll;
    bool m_placed = false;
};
