#pragma once

#include <QString>

namespace AppInfo {

// The program's version, or "dev" for a build that was given none.
QString version();

} // namespace AppInfo
