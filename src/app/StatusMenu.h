// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MenuState.h"

#include <optional>

class QAction;
class QMenu;
class QWidget;

// What an entry of the tray menu does; each entry carries its own in its data.
enum class MenuEntry { toggleAwake, awakeFor, tidy, undo, archive, panel, settings, login, about, quit };

// The tray icon's context menu, built anew from the state each time it opens: nothing of
// an earlier menu is reused. The menu acts on nothing itself: whoever opens it follows its
// actions and asks each what it stands for.
namespace StatusMenu {

QMenu* build(const MenuState& state, QWidget* parent = nullptr);
// The same entries put into `menu` in place of the ones it had (its submenu goes too), for a
// menu that stays, as the one a tray host shows over D-Bus.
void fill(QMenu& menu, const MenuState& state);

// The entry `action` stands for; nothing for the information line and separators.
std::optional<MenuEntry> entry(const QAction& action);

// The menu's top-level entries as the log shows them: their titles, "-" for a separator,
// joined by "|".
QString titles(const QMenu& menu);
// The length a "Keep Awake For" entry asks for, in minutes (0: until turned off).
int minutes(const QAction& action);

} // namespace StatusMenu
