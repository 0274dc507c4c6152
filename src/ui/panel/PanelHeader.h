// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppModel;
class EyeMark;
class StatusPill;

// The panel's top row: the eye emblem (open while awake), the name, and the status pill
// ("Idle", the time left, or "Awake").
class PanelHeader : public QWidget {
    Q_OBJECT
public:
    explicit PanelHeader(QWidget* parent = nullptr);

    void refresh(const AppModel& model);

    // What the status pill says for the model's state.
    static QString statusText(const AppModel& model);

private:
    EyeMark* m_eye;
    StatusPill* m_status;
};
