// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace AppInfo {

// The program's version, or "dev" for a build that was given none.
QString version();

} // namespace AppInfo
