// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppActions.h"

namespace AppActions {

// Empty lambdas, not null functions: calling a null std::function would throw
// std::bad_function_call.
std::function<void()> openSettings = [] {};
std::function<void()> showAbout = [] {};
std::function<void()> closePanel = [] {};
bool previewExpandKeep = false;

} // namespace AppActions
