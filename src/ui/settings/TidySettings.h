// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppModel;
class ArchiveRow;
class KeepListView;
class PillMenu;
class PillPicker;
class ScheduleRows;
class SwitchRow;
class ThemedLabel;

// The settings' Tidy desktop card: where things go and how they are grouped, what is left
// alone, and the automatic schedule.
class TidySettings : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal keepListHeight = 168;

    explicit TidySettings(AppModel& model, QWidget* parent = nullptr);

    // "Today’s tidy would go into “2026/202612-Dec/2026 December 03”."
    static QString previewText(const QString& folder);

    void refresh();

private:
    AppModel& m_model;
    ArchiveRow* m_archive;
    PillPicker* m_grouping;
    ThemedLabel* m_preview;
    SwitchRow* m_byKind;
    SwitchRow* m_skipFolders;
    PillMenu* m_age;
    KeepListView* m_keepList;
    ScheduleRows* m_schedule;
    ThemedLabel* m_asleep;
};
