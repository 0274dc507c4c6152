// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The panel in a window of its own, with a taskbar entry: the preview for screenshots
// (no title bar and no buttons, so it stays until the program quits), or, on a desktop
// without a tray, an ordinary window so the program can still be used.
class PanelWindow : public QWidget {
    Q_OBJECT

public:
    enum class Kind { preview, ordinary };

    PanelWindow(QWidget* content, Kind kind, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

private:
    QWidget* m_content;
};
