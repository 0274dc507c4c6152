// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class AppModel;

// What the tray menu shows, read from the model at the moment the menu opens.
struct MenuState {
    bool awake = false;
    std::optional<QString> remaining;
    bool tidying = false;
    bool hasLastResult = false;
    bool launchAtLogin = false;

    static MenuState of(const AppModel& model);
    bool operator==(const MenuState&) const = default;
};
