// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClickRouting.h"

ClickRoute ClickRouting::route(const std::optional<TrayClick>& click, ClickAction action) {
    const ClickRoute named = action == ClickAction::panel ? ClickRoute::panel : ClickRoute::toggleAwake;
    const ClickRoute other = action == ClickAction::panel ? ClickRoute::toggleAwake : ClickRoute::panel;
    if (!click)
        return named;
    // The right button comes first: a right click with Alt held still opens the menu.
    if (click->button == TrayButton::right || click->modifiers.testFlag(Qt::ControlModifier))
        return ClickRoute::menu;
    if (click->button == TrayButton::middle || click->modifiers.testFlag(Qt::AltModifier))
        return other;
    return named;
}
