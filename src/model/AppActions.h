// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// The few shell operations the views reach without knowing the shell. Each hook does
// nothing until the launch sequence installs it; main thread only.
namespace AppActions {

extern std::function<void()> openSettings;
extern std::function<void()> showAbout;
extern std::function<void()> closePanel;
// The keep list starts open (a preview option).
extern bool previewExpandKeep;

} // namespace AppActions
