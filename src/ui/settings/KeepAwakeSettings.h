// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppModel;
class PillMenu;
class SwitchRow;

// The settings' Keep awake card: the default length and the three switches.
class KeepAwakeSettings : public QWidget {
    Q_OBJECT
public:
    explicit KeepAwakeSettings(AppModel& model, QWidget* parent = nullptr);

    void refresh();

private:
    AppModel& m_model;
    PillMenu* m_length;
    SwitchRow* m_display;
    SwitchRow* m_atStartup;
    SwitchRow* m_stopOnSleep;
};
