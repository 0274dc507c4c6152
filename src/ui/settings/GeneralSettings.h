// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppModel;
class PillMenu;
class SwitchRow;

// The settings' General card: start at login, and what a click on the tray icon does.
class GeneralSettings : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettings(AppModel& model, QWidget* parent = nullptr);

    void refresh();

private:
    AppModel& m_model;
    SwitchRow* m_login;
    PillMenu* m_click;
};
