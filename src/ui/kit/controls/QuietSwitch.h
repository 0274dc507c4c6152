// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OptionRow.h"

#include <QColor>

class ToggleSwitch;

// A setting that is on or off: an option row whose control is a mini switch in `tint`.
class QuietSwitch : public OptionRow {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn WRITE setOn NOTIFY isOnChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint)
public:
    explicit QuietSwitch(const QString& title = {}, const QColor& tint = {}, QWidget* parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    QColor tint() const;
    void setTint(const QColor& tint);
    ToggleSwitch* toggle() const { return m_switch; }

Q_SIGNALS:
    void isOnChanged(bool on);
    // Only when the user flips it.
    void switched(bool on);

private:
    ToggleSwitch* m_switch;
};
