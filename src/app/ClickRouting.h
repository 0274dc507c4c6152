#pragma once

#include "ClickAction.h"

#include <Qt>

#include <optional>

// The click on the tray icon as the shell sees it.
struct TrayClick {
    bool rightButton = false;
    Qt::KeyboardModifiers modifiers;
};

// What a click on the tray icon leads to.
enum class ClickRoute { menu, panel, toggleAwake };

namespace ClickRouting {

// A right click or Control opens the menu; Option (Alt) does what the setting does not
// name; a plain click, or one the tray reported without an event, does what it names.
ClickRoute route(const std::optional<TrayClick>& click, ClickAction action);

} // namespace ClickRouting
