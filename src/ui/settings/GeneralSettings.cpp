// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneralSettings.h"

#include "AppModel.h"
#include "Divider.h"
#include "PillMenu.h"
#include "SettingRow.h"
#include "SwitchRow.h"
#include "ThemedLabel.h"

#include <QVBoxLayout>

// Builds the two general options and ties each to the model in both directions. A flipped switch
// or a picked entry is written to the model at once; refresh() goes the other way and sets the
// controls from what the model reports. SettingsView calls refresh() when either value changes, so
// the controls also follow changes made elsewhere.
GeneralSettings::GeneralSettings(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_login(new SwitchRow(QStringLiteral("Open Sorvanel at login")))
    , m_click(new PillMenu) {
    m_login->setObjectName(QStringLiteral("loginSwitch"));
    m_click->setObjectName(QStringLiteral("clickMenu"));
    // The menu carries the actions as plain ints: cast to int here and in refresh(), and back to
    // ClickAction for the label and when picked.
    m_click->setOptions<int>({int(ClickAction::panel), int(ClickAction::toggleAwake)},
                             [](const int& value) { return clickActionLabel(ClickAction(value)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_login);
    layout->addWidget(new Divider);
    layout->addWidget(new SettingRow(QStringLiteral("Clicking the menu bar icon"), m_click));
    layout->addWidget(
        ThemedLabel::hint(QStringLiteral("Option-click does the other one. Right-click shows the menu.")));

    connect(m_login, &SwitchRow::switched, this, [this](bool on) { m_model.setLaunchAtLogin(on); });
    connect(m_click, &PillMenu::picked, this,
            [this](const QVariant& value) { m_model.settings().setClickAction(ClickAction(value.toInt())); });
}

void GeneralSettings::refresh() {
    // The login item is the system's to keep: its state is read afresh every time.
    m_login->setOn(m_model.launchAtLogin());
    // Needs the same int cast as the options, since those are the values the menu was given.
    m_click->setSelection(int(m_model.settings().clickAction()));
}
