#include "Directory.h"
#include "FileName.h"
#include "Paths.h"
#include "SafeMove.h"
#include "Tidier.h"
#include "TidyJournal.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Tidier {

UndoCounts undo(const TidyResult& result, const QString& journal) {
    UndoCounts counts;
    QSet<QString> madeFolders;
    // Moves across file systems are copies that a kill can cut short; they are journalled
    // as a run's are. A rename within one file system is done or not done.
    TidyJournal::Writer log(journal, result, true);
    enum class Claim { notYet, held, refused } claim = Claim::notYet;
    // An item lies on the device of the folder that holds it (mount points are never
    // moved), so devices are looked up once per folder.
    QHash<QString, dev_t> folderDevice;
    const auto deviceOf = [&](const QString& folder) {
        auto known = folderDevice.constFind(folder);
        if (known == folderDevice.cend()) {
            struct stat st {};
            const bool found = ::stat(FileName::encode(folder).constData(), &st) == 0;
            known = folderDevice.insert(folder, found ? st.st_dev : dev_t(-1));
        }
        return *known;
    };
    const auto crossesDevices = [&](const QString& archived, const QString& folder) {
        return !journal.isEmpty() && deviceOf(Paths::parentOf(archived)) != deviceOf(folder);
    };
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
        SafeMove::Outcome moved;
        if (crossesDevices(move->to, folder)) {
            if (claim == Claim::notYet)
                claim = log.claim() ? Claim::held : Claim::refused;
            if (claim == Claim::refused) { // another tidy or undo holds the journal
                ++counts.failed;
                continue;
            }
            const QString target = uniqueURL(move->from);
            log.add(move->to, target);
            log.commit();
            moved = SafeMove::move(move->to, target);
        } else {
            // The old place first; a numbered name only when something took it meanwhile.
            moved = SafeMove::move(move->to, move->from);
            if (moved.code == EEXIST)
                moved = SafeMove::move(move->to, uniqueURL(move->from));
            else if (moved.code == ENOENT && Paths::exists(move->to) && Paths::makeFolders(folder))
                moved = SafeMove::move(move->to, uniqueURL(move->from));
        }
        if (moved.ok)
            ++counts.restored;
        else
            ++counts.failed;
    }
    log.finish();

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
    // Only folders inside the root, never the root; without a root, inside the dated folder.
    const QString folder = QDir::cleanPath(result.folder);
    const QString root = result.root ? QDir::cleanPath(*result.root) : QString();
    for (const QString& emptiedFolder : std::as_const(emptied)) {
        const QString cleaned = QDir::cleanPath(emptiedFolder);
        if (result.root ? cleaned != root && Paths::isAtOrBelow(cleaned, root)
                        : Paths::isAtOrBelow(cleaned, folder))
            removeIfEmpty(emptiedFolder);
    }

    // Then climb: day or week folder, month folder, year folder, never the root or beyond
    // it. Without a root there is no telling where the archive ends: no climb.
    if (!result.root) {
        removeIfEmpty(folder); // the dated folder itself holds nothing but this tidy's items
        return counts;
    }
    QString current = folder;
    for (int step = 0; step < 3; ++step) {
        if (current == root || !Paths::isAtOrBelow(current, root))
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
    ::rmdir(FileName::encode(path).constData());
}

} // namespace Tidier
