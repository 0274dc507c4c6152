// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppModel;
class OptionRow;
class PillMenu;

// The automatic tidy's rows: how often, then (unless off) the weekday for a weekly tidy and
// the hour. Shared by the panel's tidy card and the settings.
class ScheduleRows : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleRows(AppModel& model, QWidget* parent = nullptr);

    PillMenu* scheduleMenu() const { return m_schedule; }
    OptionRow* timeRow() const { return m_timeRow; }
    PillMenu* weekdayMenu() const { return m_weekday; }
    PillMenu* hourMenu() const { return m_hour; }

    // Re-reads the model now rather than on the next turn of the event loop.
    void refresh();

private:
    AppModel& m_model;
    PillMenu* m_schedule;
    PillMenu* m_weekday;
    PillMenu* m_hour;
    OptionRow* m_timeRow;
};
