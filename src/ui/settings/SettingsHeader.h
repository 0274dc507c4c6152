// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppModel;
class PillPicker;

// The top of the settings: the eye, "Settings" with the version under it, and the choice
// of appearance.
class SettingsHeader : public QWidget {
    Q_OBJECT
public:
    explicit SettingsHeader(AppModel& model, QWidget* parent = nullptr);

    void refresh();

private:
    AppModel& m_model;
    PillPicker* m_appearance;
};
