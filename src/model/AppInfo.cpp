// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppInfo.h"

#ifndef SORVANEL_VERSION
// An empty literal still compiles inside QStringLiteral, and version() turns it into "dev".
#define SORVANEL_VERSION ""
#endif

QString AppInfo::version() {
    const QString version = QStringLiteral(SORVANEL_VERSION);
    return version.isEmpty() ? QStringLiteral("dev") : version;
}
