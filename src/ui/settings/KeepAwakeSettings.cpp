// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeepAwakeSettings.h"
#include "AwakeText.h"

#include "AppModel.h"
#include "Divider.h"
#include "PillMenu.h"
#include "SettingRow.h"
#include "SwitchRow.h"
#include "ThemedLabel.h"

#include <QVBoxLayout>

// Builds the keep-awake options and ties each control to one value in the settings. The
// constructor only lays out the rows and connects the writes; the current values arrive with
// refresh(), which SettingsView calls at the end of its own constructor, on show, and whenever one
// of these four settings changes. A new option therefore needs a control, a connection here, a
// line in refresh() and its change signal in SettingsView.
KeepAwakeSettings::KeepAwakeSettings(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_length(new PillMenu)
    , m_display(new SwitchRow(QStringLiteral("Keep the screen on")))
    , m_atStartup(new SwitchRow(QStringLiteral("Turn on at startup")))
    , m_stopOnSleep(new SwitchRow(QStringLiteral("Turn off when I put the Mac to sleep"))) {
    m_length->setObjectName(QStringLiteral("lengthMenu"));
    // The option values are the minutes themselves and the titles are made from them, so a picked
    // value can be stored without a lookup.
    m_length->setOptions<int>(AwakeText::durations(),
                              [](const int& minutes) { return AwakeText::durationTitle(minutes); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new SettingRow(QStringLiteral("Default length"), m_length));
    layout->addWidget(new Divider);
    layout->addWidget(m_display);
    layout->addWidget(new Divider);
    layout->addWidget(m_atStartup);
    layout->addWidget(
        ThemedLabel::hint(QStringLiteral("Starts Keep Awake whenever Sorvanel opens, including at login.")));
    layout->addWidget(new Divider);
    layout->addWidget(m_stopOnSleep);

    // The picked value comes back as a QVariant holding the int given in the options.
    connect(m_length, &PillMenu::picked, this,
            [this](const QVariant& value) { m_model.settings().setDefaultMinutes(value.toInt()); });
    connect(m_display, &SwitchRow::switched, this, [this](bool on) { m_model.settings().setKeepDisplayOn(on); });
    connect(m_atStartup, &SwitchRow::switched, this, [this](bool on) { m_model.settings().setAwakeOnLaunch(on); });
    connect(m_stopOnSleep, &SwitchRow::switched, this, [this](bool on) { m_model.settings().setStopOnSleep(on); });
}

// Sets all four controls whichever setting changed, so one slot serves every signal.
void KeepAwakeSettings::refresh() {
    m_length->setSelection(m_model.settings().defaultMinutes());
    m_display->setOn(m_model.settings().keepDisplayOn());
    m_atStartup->setOn(m_model.settings().awakeOnLaunch());
    m_stopOnSleep->setOn(m_model.settings().stopOnSleep());
}
