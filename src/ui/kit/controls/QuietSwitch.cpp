// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuietSwitch.h"

#include "ToggleSwitch.h"

// Wraps a mini switch in an option row and forwards its state and signals. The row keeps no on/off
// value or tint of its own, so the two can't disagree. The switch's toggled becomes isOnChanged
// and its clicked becomes switched.
QuietSwitch::QuietSwitch(const QString& title, const QColor& tint, QWidget* parent)
    : OptionRow(title, nullptr, parent)
    , m_switch(new ToggleSwitch(ToggleSwitch::Size::Mini)) {
    m_switch->setTint(tint);
    m_switch->setAccessibleName(title);
    setControl(m_switch);
    connect(m_switch, &ToggleSwitch::toggled, this, &QuietSwitch::isOnChanged);
    connect(m_switch, &ToggleSwitch::clicked, this, &QuietSwitch::switched);
}

bool QuietSwitch::isOn() const {
    return m_switch->isChecked();
}

void QuietSwitch::setOn(bool on) {
    m_switch->setChecked(on);
}

QColor QuietSwitch::tint() const {
    return m_switch->tint();
}

void QuietSwitch::setTint(const QColor& tint) {
    m_switch->setTint(tint);
}
