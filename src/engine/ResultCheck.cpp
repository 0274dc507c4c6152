/*
 * Accepts a result only when each move links an item directly on the desktop with a place one or
 * two levels inside the result's folder. It compares cleaned path text without asking the disk,
 * and one misplaced move rejects the whole result.
 */
#include "Paths.h"
#include "Tidier.h"

#include <QDir>

namespace {

// The standardised absolute path, or empty for a relative one.
QString clean(const QString& path) {
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

bool strictlyBelow(const QString& path, const QString& folder) {
    return path != folder && Paths::isAtOrBelow(path, folder);
}

} // namespace

namespace Tidier {

bool isSound(const TidyResult& result, const QString& tidied, Direction direction) {
    const QString folder = clean(result.folder);
    const QString desktop = clean(tidied);
    if (folder.isEmpty() || (result.root && !strictlyBelow(folder, clean(*result.root))))
        return false;
    for (const Move& move : result.moves) {
        const QString& archived = direction == Direction::tidy ? move.to : move.from;
        const QString& onDesktop = direction == Direction::tidy ? move.from : move.to;
        const QString inArchive = clean(archived);
        const QString parent = Paths::parentOf(inArchive);
        // With folder /A/d, both /A/d/x and /A/d/k/x pass, but /A/d/k/s/x does not. The desktop
        // itself is excluded separately because "/" is its own parent.
        if (inArchive.isEmpty() || desktop.isEmpty() || Paths::parentOf(clean(onDesktop)) != desktop ||
            clean(onDesktop) == desktop || !strictlyBelow(inArchive, folder) ||
            !(parent == folder || Paths::parentOf(parent) == folder))
            return false;
    }
    return true;
}

} // namespace Tidier
