// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Small file-system helpers shared by the engine. Nothing here follows a symbolic link.
namespace Paths {

QString join(const QString& folder, const QString& name);
QString parentOf(const QString& path);
QString lastComponent(const QString& path);

// The absolute path with "." and ".." and every symbolic link resolved, as far as the
// folders exist; the missing rest is appended as written. Empty for a relative path.
QString resolved(const QString& path);

// True when `path` is `folder` or lies inside it (both standardised or both resolved).
bool isAtOrBelow(const QString& path, const QString& folder);

// True when the absolute `path` is `folder` or lies inside it, compared as written
// (standardised) and with symbolic links resolved, in every mix of the two. False when
// either is not an absolute path.
bool reaches(const QString& folder, const QString& path);

// True when anything, also a dangling symbolic link, is at `path`.
bool exists(const QString& path);

// Creates the folder with every missing folder above it; an existing folder is fine.
// On failure `error` (when given) gets the system's reason.
bool makeFolders(const QString& path, QString* error = nullptr);

// The system's description of an errno value.
QString describeError(int error);

} // namespace Paths
