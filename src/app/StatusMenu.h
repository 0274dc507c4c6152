#pragma once

#include "MenuState.h"

class MenuTarget;
class QMenu;
class QWidget;

// The tray icon's context menu, built anew from the state each time it opens: nothing of
// an earlier menu is reused.
namespace StatusMenu {

QMenu* build(const MenuState& state, MenuTarget& target, QWidget* parent = nullptr);

} // namespace StatusMenu
