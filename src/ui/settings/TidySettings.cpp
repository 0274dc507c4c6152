// SPDX-License-Identifier: GPL-3.0-or-later
#include "TidySettings.h"

#include "AppModel.h"
#include "ArchiveRow.h"
#include "Divider.h"
#include "KeepListView.h"
#include "PillMenu.h"
#include "PillPicker.h"
#include "ScheduleRows.h"
#include "SettingRow.h"
#include "SettingsLabels.h"
#include "SwitchRow.h"
#include "ThemedLabel.h"

#include <QVBoxLayout>

namespace {

// Builds the tidy options and keeps them in step with the model. Picks and flips are written
// straight to the settings; their change signals, connected in SettingsView, lead back to
// refresh(), which sets the controls and rewrites the two texts that depend on other values: the
// preview of the target folder and the hint about a sleeping Mac. The archive row is refreshed
// from here as well, while the keep list and the schedule rows are given the model themselves.
QString groupingLabel(Grouping grouping) {
    switch (grouping) {
    case Grouping::day:
        return QStringLiteral("Day");
    case Grouping::week:
        return QStringLiteral("Week");
    case Grouping::month:
        return QStringLiteral("Month");
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new grouping lacks a label.
    return {};
}

} // namespace

// The preview label starts empty and gets its text in the first refresh(). Widgets made here
// without a parent are adopted when they are added to a layout.
TidySettings::TidySettings(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_archive(new ArchiveRow(model))
    , m_grouping(new PillPicker)
    , m_preview(ThemedLabel::hint({}))
    , m_byKind(new SwitchRow(QStringLiteral("Sort into folders by kind")))
    , m_skipFolders(new SwitchRow(QStringLiteral("Skip folders")))
    , m_age(new PillMenu)
    , m_keepList(new KeepListView(model, keepListHeight))
    , m_schedule(new ScheduleRows(model))
    , m_asleep(ThemedLabel::hint(
          QStringLiteral("If your Mac is asleep then, Sorvanel tidies when it next wakes."))) {
    m_grouping->setObjectName(QStringLiteral("groupingPicker"));
    m_preview->setObjectName(QStringLiteral("previewHint"));
    m_age->setObjectName(QStringLiteral("ageMenu"));
    m_asleep->setObjectName(QStringLiteral("asleepHint"));
    m_grouping->setCompact(true);
    m_grouping->setFixedWidth(180);
    // The picker stores ints, so a grouping is cast here, in refresh() and again when picked.
    m_grouping->setOptions<int>({int(Grouping::day), int(Grouping::week), int(Grouping::month)},
                                [](const int& value) { return groupingLabel(Grouping(value)); });
    m_age->setOptions<int>(SettingsLabels::minimumAges(),
                           [](const int& days) { return SettingsLabels::age(days); });

    // Title, hint and list share a widget of their own so that they sit 8 apart, while the rows of
    // the card sit 10 apart.
    auto* keep = new QWidget;
    auto* keepLayout = new QVBoxLayout(keep);
    keepLayout->setContentsMargins(0, 0, 0, 0);
    keepLayout->setSpacing(8);
    keepLayout->addWidget(new ThemedLabel(QStringLiteral("Keep on desktop"), 13));
    keepLayout->addWidget(ThemedLabel::hint(QStringLiteral(
        "Tick anything tidying should leave alone. Right-click an item to show it in Finder.")));
    keepLayout->addWidget(m_keepList);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_archive);
    layout->addWidget(new Divider);
    layout->addWidget(new SettingRow(QStringLiteral("Group by"), m_grouping));
    layout->addWidget(m_preview);
    layout->addWidget(new Divider);
    layout->addWidget(m_byKind);
    layout->addWidget(new Divider);
    layout->addWidget(m_skipFolders);
    layout->addWidget(new Divider);
    layout->addWidget(new SettingRow(QStringLiteral("Only tidy items"), m_age));
    layout->addWidget(new Divider);
    layout->addWidget(keep);
    layout->addWidget(new Divider);
    layout->addWidget(m_schedule);
    layout->addWidget(m_asleep);

    // Only the setting is written here. The preview catches up through groupingChanged, which runs
    // refresh().
    connect(m_grouping, &PillPicker::picked, this,
            [this](const QVariant& value) { m_model.settings().setGrouping(Grouping(value.toInt())); });
    connect(m_byKind, &SwitchRow::switched, this, [this](bool on) { m_model.settings().setSortByKind(on); });
    connect(m_skipFolders, &SwitchRow::switched, this, [this](bool on) { m_model.settings().setLeaveFolders(on); });
    connect(m_age, &PillMenu::picked, this,
            [this](const QVariant& value) { m_model.settings().setMinAgeDays(value.toInt()); });
}

// The folder name is put in curly quotes as it is: "May" gives: Today’s tidy would go into “May”.
QString TidySettings::previewText(const QString& folder) {
    return QStringLiteral("Today\u2019s tidy would go into \u201C") + folder + QStringLiteral("\u201D.");
}

// Runs for a change to any of the tidy settings and sets everything again, so it must not depend
// on which one changed.
void TidySettings::refresh() {
    m_archive->refresh();
    m_grouping->setSelection(int(m_model.settings().grouping()));
    // Asked of the model each time, because the folder can change with the day as well as with the
    // settings; SettingsView refreshes on show for that reason.
    m_preview->setText(previewText(m_model.previewFolder()));
    m_byKind->setOn(m_model.settings().sortByKind());
    m_skipFolders->setOn(m_model.settings().leaveFolders());
    m_age->setSelection(m_model.settings().minAgeDays());
    // The hint speaks of a scheduled tidy, so it shows only while a schedule is on. Hiding it
    // changes the card's height, which SettingsView picks up through the layout request.
    m_asleep->setVisible(m_model.settings().autoTidy() != AutoTidy::off);
}
