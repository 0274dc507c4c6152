// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// What a plain click on the tray icon does. The values are stored in the settings.
namespace ClickActionOption {
Q_NAMESPACE
enum class ClickAction { panel = 0, toggleAwake = 1 };
Q_ENUM_NS(ClickAction)
} // namespace ClickActionOption
using ClickAction = ClickActionOption::ClickAction;

inline QString clickActionLabel(ClickAction value) {
    return value == ClickAction::toggleAwake ? QStringLiteral("Toggles Keep Awake")
                                             : QStringLiteral("Opens the panel");
}
