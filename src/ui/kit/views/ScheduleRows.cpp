// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScheduleRows.h"

#include "AppModel.h"
#include "OptionRow.h"
#include "PillMenu.h"
#include "Schedule.h"
#include "SettingsLabels.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Builds the menus for the automatic tidy and ties them to the settings in both directions. A pick
// writes one value to the settings, and the settings' change signals run refresh(), which puts the
// stored values back into the menus and decides which parts show. The pick handlers leave the
// widgets alone, so a change made elsewhere and a pick made here take the same path to the screen.
ScheduleRows::ScheduleRows(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_schedule(new PillMenu)
    , m_weekday(new PillMenu)
    , m_hour(new PillMenu) {
    // The enum travels as an int: options go in as ints, and the pick handler casts the value back
    // to AutoTidy.
    m_schedule->setOptions<int>(
        {int(AutoTidy::off), int(AutoTidy::daily), int(AutoTidy::weekly), int(AutoTidy::monthly)},
        [](const int& value) { return autoTidyLabel(AutoTidy(value)); });
    m_weekday->setOptions<int>({1, 2, 3, 4, 5, 6, 7},
                               [](const int& number) { return SettingsLabels::weekday(number); });
    QList<int> hours;
    for (int hour = 0; hour < 24; ++hour)
        hours.append(hour);
    m_hour->setOptions<int>(hours, [](const int& hour) { return Schedule::hourLabel(hour); });

    auto* time = new QWidget;
    auto* timeLayout = new QHBoxLayout(time);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->setSpacing(6);
    timeLayout->addWidget(m_weekday, 0, Qt::AlignVCenter);
    timeLayout->addWidget(m_hour, 0, Qt::AlignVCenter);
    m_timeRow = new OptionRow(QStringLiteral("At"), time);
    // Two menus share the row's title: each says which part of the time it sets.
    m_weekday->setAccessibleName(QStringLiteral("At, day"));
    m_hour->setAccessibleName(QStringLiteral("At, hour"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new OptionRow(QStringLiteral("Auto-tidy"), m_schedule));
    layout->addWidget(m_timeRow);

    connect(m_schedule, &PillMenu::picked, this,
            [this](const QVariant& value) { m_model.settings().setAutoTidy(AutoTidy(value.toInt())); });
    connect(m_weekday, &PillMenu::picked, this,
            [this](const QVariant& value) { m_model.settings().setAutoWeekday(value.toInt()); });
    connect(m_hour, &PillMenu::picked, this,
            [this](const QVariant& value) { m_model.settings().setAutoHour(value.toInt()); });

    // One loop can serve the three signals because their pointers have the same type.
    for (auto signal :
         {&Settings::autoTidyChanged, &Settings::autoWeekdayChanged, &Settings::autoHourChanged})
        connect(&model.settings(), signal, this, &ScheduleRows::refresh);
    // refresh() uses m_timeRow, which the initialiser list does not set, so this first fill has to
    // come after the row is built.
    refresh();
}

void ScheduleRows::refresh() {
    const AutoTidy schedule = m_model.settings().autoTidy();
    m_schedule->setSelection(int(schedule));
    // Off hides the whole row, daily shows the hour alone, weekly adds the weekday, and monthly
    // shows the hour under its own title.
    m_timeRow->setVisible(schedule != AutoTidy::off);
    m_timeRow->setTitle(schedule == AutoTidy::monthly ? QStringLiteral("On the 1st at")
                                                      : QStringLiteral("At"));
    m_weekday->setVisible(schedule == AutoTidy::weekly);
    // Set even while the menu is hidden, so the right day is there once weekly is chosen.
    m_weekday->setSelection(m_model.settings().autoWeekday());
    m_hour->setSelection(m_model.settings().autoHour());
}
