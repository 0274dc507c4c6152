#include "Directory.h"
#include "Paths.h"
#include "SafeMove.h"
#include "Tidier.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace Tidier {

UndoCounts undo(const TidyResult& result) {
    UndoCounts counts;
    QSet<QString> madeFolders;
    for (auto move = result.moves.crbegin(); move != result.moves.crend(); ++move) {
        const QString folder = Paths::parentOf(move->from);
        // The folder that held the item is made once; an item gone from the archive makes none.
        if (!madeFolders.contains(folder)) {
            if (!Paths::exists(move->to) || !Paths::makeFolders(folder)) {
                ++counts.failed;
                continue;
            }
            madeFolders.insert(folder);
        }
        // The old place first; a numbered name only when something took it meanwhile.
        SafeMove::Outcome moved = SafeMove::move(move->to, move->from);
        if (moved.code == EEXIST)
            moved = SafeMove::move(move->to, uniqueURL(move->from));
        else if (moved.code == ENOENT && Paths::exists(move->to) && Paths::makeFolders(folder))
            moved = SafeMove::move(move->to, uniqueURL(move->from));
        if (moved.ok)
            ++counts.restored;
        else
            ++counts.failed;
    }

    // The folders that held the items, deepest first: kind folders before the dated folder.
    QSet<QString> seen;
    QStringList emptied;
    for (const Move& move : result.moves) {
        const QString parent = Paths::parentOf(move.to);
        if (!seen.contains(parent)) {
            seen.insert(parent);
            emptied.append(parent);
        }
    }
    std::stable_sort(emptied.begin(), emptied.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : std::as_const(emptied))
        removeIfEmpty(folder);

    // Then climb: day or week folder, month folder, year folder, never the root or beyond it.
    QString current = QDir::cleanPath(result.folder);
    const std::optional<QString> root =
        result.root ? std::optional<QString>(QDir::cleanPath(*result.root)) : std::nullopt;
    for (int step = 0; step < 3; ++step) {
        if (root && (current == *root || !current.startsWith(*root + QLatin1Char('/'))))
            break;
        removeIfEmpty(current);
        current = Paths::parentOf(current);
    }
    return counts;
}

void removeIfEmpty(const QString& path) {
    Directory folder(path);
    if (!folder.isOpen())
        return;
    bool onlyViewSettings = true;
    bool hasViewSettings = false;
    folder.forEachName([&](const char* name) {
        if (std::strcmp(name, ".DS_Store") == 0)
            hasViewSettings = true;
        else
            onlyViewSettings = false;
    });
    if (!onlyViewSettings)
        return;
    if (hasViewSettings)
        ::unlinkat(folder.fd(), ".DS_Store", 0);
    // rmdir, never a recursive removal: whatever arrived meanwhile stays, and so does the folder.
    ::rmdir(QFile::encodeName(path).constData());
}

} // namespace Tidier
