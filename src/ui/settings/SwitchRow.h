// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SettingRow.h"

#include <QColor>

class ToggleSwitch;

// A setting that is on or off: a settings row whose control is a small switch, gold unless
// given another tint.
class SwitchRow : public SettingRow {
    Q_OBJECT
public:
    explicit SwitchRow(const QString& title, const QColor& tint = {}, QWidget* parent = nullptr);

    ToggleSwitch* toggle() const { return m_switch; }
    bool isOn() const;
    // Shows `on` without reporting it as the user's.
    void setOn(bool on);

Q_SIGNALS:
    // Only when the user flips it.
    void switched(bool on);

private:
    ToggleSwitch* m_switch;
};
