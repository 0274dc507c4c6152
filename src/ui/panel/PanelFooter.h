// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The panel's bottom row: Settings, a hint about the menu, and Quit.
class PanelFooter : public QWidget {
    Q_OBJECT
public:
    explicit PanelFooter(QWidget* parent = nullptr);

Q_SIGNALS:
    void settingsRequested();
};
