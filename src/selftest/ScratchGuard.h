// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folders the command line may hand to the program. The self-test works in a folder
// it makes inside its scratch folder and deletes only that one; still, the scratch folder
// may not be one whose loss would be a disaster: "/", the home folder, the desktop, the
// documents folder and the archive, nor any folder that holds one of them, however the path
// reaches it (symbolic links are resolved). A demonstration desktop is swept as the
// desktop is, so it gets the desktop's guard.
namespace ScratchGuard {

// Empty when `scratch` may be used, else the reason it may not.
QString refusal(const QString& scratch);

// Empty when `folder` may stand in for the desktop, else the reason it may not: it is the
// home folder, a folder above it or "/", or it holds the archive.
QString desktopRefusal(const QString& folder);

} // namespace ScratchGuard
