// SPDX-License-Identifier: GPL-3.0-or-later
#include "SwitchRow.h"

#include "ToggleSwitch.h"

// Puts a small switch into a settings row; the base row starts without a control because the
// switch is not built until after it.
SwitchRow::SwitchRow(const QString& title, const QColor& tint, QWidget* parent)
    : SettingRow(title, nullptr, parent)
    , m_switch(new ToggleSwitch(ToggleSwitch::Size::Small)) {
    m_switch->setTint(tint);
    m_switch->setAccessibleName(title);
    setControl(m_switch);
    // Tied to clicks, so that setOn() is not reported as the user's.
    connect(m_switch, &ToggleSwitch::clicked, this, &SwitchRow::switched);
}

bool SwitchRow::isOn() const {
    return m_switch->isChecked();
}

void SwitchRow::setOn(bool on) {
    m_switch->setChecked(on);
}
