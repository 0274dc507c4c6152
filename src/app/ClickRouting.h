// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClickAction.h"

#include <QPoint>
#include <QString>
#include <Qt>

#include <optional>

enum class TrayButton { left, right, middle };

// The click on the tray icon as the shell sees it. Trays that speak StatusNotifierItem
// report the middle button as the item's secondary activation.
struct TrayClick {
    TrayButton button = TrayButton::left;
    Qt::KeyboardModifiers modifiers;
    std::optional<QPoint>
        at; // where the host saw the click, global and device-independent; absent when unknown
    QString activationToken; // from ProvideXdgActivationToken, for the window the click opens

    // A click known by its button and keys only (XEmbed trays, tests).
    static TrayClick plain(TrayButton button, Qt::KeyboardModifiers modifiers) {
        TrayClick click;
        click.button = button;
        click.modifiers = modifiers;
        return click;
    }
};

// What a click on the tray icon leads to.
enum class ClickRoute { menu, panel, toggleAwake };

namespace ClickRouting {

// A right click or Control opens the menu; the middle button or Alt does what the setting
// does not name (window managers keep Alt+click for moving windows, so the middle button
// is the one that always arrives); a plain click, or one the tray reported without an
// event, does what it names.
ClickRoute route(const std::optional<TrayClick>& click, ClickAction action);

} // namespace ClickRouting
