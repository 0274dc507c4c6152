#pragma once

#include <QWidget>

class QScrollArea;

// The settings window: a normal top-level window (with a taskbar entry while it is open)
// that takes the size of the settings view inside it, scrolling it only where the
// screen is too low for all of it. Closing it only hides it, so the
// next opening shows the same window where the user left it.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    explicit SettingsWindow(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

    // Takes the view's size again, within the height of the screen.
    void fitContent();

Q_SIGNALS:
    // The window is about to close.
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_content;
    QScrollArea* m_scroll;
};
