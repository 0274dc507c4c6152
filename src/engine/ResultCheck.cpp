// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileName.h"
#include "Paths.h"
#include "Tidier.h"

#include <QDir>

#include <sys/stat.h>

namespace {

// The standardised absolute path, or empty for a relative one.
QString clean(const QString& path) {
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

bool strictlyBelow(const QString& path, const QString& folder) {
    return !path.isEmpty() && !folder.isEmpty() && path != folder && Paths::isAtOrBelow(path, folder);
}

// One folder under both names: the same device and inode once links are followed. Two
// names of which neither exists yet (an archive a killed run never made) are compared as
// written, links resolved.
bool sameFolder(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    const bool hasFirst = ::stat(FileName::encode(a).constData(), &first) == 0;
    const bool hasSecond = ::stat(FileName::encode(b).constData(), &second) == 0;
    if (hasFirst && hasSecond)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return !hasFirst && !hasSecond && Paths::resolved(a) == Paths::resolved(b);
}

} // namespace

namespace Tidier {

bool isSound(const TidyResult& result, const QString& tidied, const QString& archiveRoot,
             Direction direction) {
    const QString folder = clean(result.folder);
    const QString desktop = clean(tidied);
    const QString root = clean(archiveRoot);
    if (folder.isEmpty() || root.isEmpty())
        return false;
    // Only a record of the archive in use: its own root is that folder, and its folder lies
    // inside it as written and where the links lead now.
    if (result.root && !(sameFolder(clean(*result.root), root) && strictlyBelow(folder, clean(*result.root))))
        return false;
    if (!result.root && !strictlyBelow(folder, root))
        return false;
    if (!strictlyBelow(Paths::resolved(folder), Paths::resolved(root)))
        return false;
    for (const Move& move : result.moves) {
        const QString& archived = direction == Direction::tidy ? move.to : move.from;
        const QString& onDesktop = direction == Direction::tidy ? move.from : move.to;
        const QString inArchive = clean(archived);
        const QString parent = Paths::parentOf(inArchive);
        if (inArchive.isEmpty() || desktop.isEmpty() || Paths::parentOf(clean(onDesktop)) != desktop ||
            clean(onDesktop) == desktop || !strictlyBelow(inArchive, folder) ||
            !(parent == folder || Paths::parentOf(parent) == folder))
            return false;
    }
    return true;
}

} // namespace Tidier
