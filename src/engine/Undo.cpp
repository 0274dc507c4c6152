// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveFolders.h"
#include "Directory.h"
#include "FileName.h"
#include "Paths.h"
#include "SafeMove.h"
#include "Tidier.h"
#include "TidyJournal.h"
#include "UniqueFd.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every folder an undo reads from or writes to, opened once by descriptor: the archive's
// one level at a time from its root and never through a link, the desktop's by itself.
class UndoFolders {
public:
    explicit UndoFolders(const TidyResult& result) {
        const QString folder = QDir::cleanPath(result.folder);
        const QString root = result.root ? QDir::cleanPath(*result.root) : QString();
        m_insideRoot =
            result.root && folder != root && Paths::isAtOrBelow(folder, root) && root != QLatin1String("/");
        // Without a root (or with a folder outside it) only the dated folder itself is known
        // to be the archive's.
        const QString base = m_insideRoot ? root : Paths::parentOf(folder);
        m_levels = m_insideRoot ? folder.mid(root.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts)
                                : QStringList{Paths::lastComponent(folder)};
        m_folder = folder;
        m_withRoot = bool(result.root);
        QString reason;
        m_chain.push_back(ArchiveFolders::openFolder(base, reason));
        for (const QString& level : std::as_const(m_levels)) {
            if (m_chain.back() < 0)
                break;
            m_chain.push_back(::openat(m_chain.back(), FileName::encode(level).constData(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
    }
    ~UndoFolders() {
        for (const int fd : m_chain)
            if (fd >= 0)
                ::close(fd);
        for (const int fd : std::as_const(m_kinds))
            if (fd >= 0)
                ::close(fd);
        for (const int fd : std::as_const(m_desktops))
            if (fd >= 0)
                ::close(fd);
    }
    UndoFolders(const UndoFolders&) = delete;
    UndoFolders& operator=(const UndoFolders&) = delete;

    int dated() const { return m_chain.size() == size_t(m_levels.size()) + 1 ? m_chain.back() : -1; }

    // The archive folder that holds `archived`: the dated folder or one of its kind folders.
    int holding(const QString& archived) {
        const QString parent = Paths::parentOf(QDir::cleanPath(archived));
        if (parent == m_folder)
            return dated();
        if (Paths::parentOf(parent) != m_folder || dated() < 0)
            return -1;
        const QString kind = Paths::lastComponent(parent);
        auto known = m_kinds.constFind(kind);
        if (known == m_kinds.cend())
            known = m_kinds.insert(kind, ::openat(dated(), FileName::encode(kind).constData(),
                                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        return *known;
    }

    bool hasDesktop(const QString& folder) const { return m_desktops.contains(folder); }

    // The device of a folder this holds open, looked up once.
    dev_t deviceOf(int folder) {
        auto known = m_devices.constFind(folder);
        if (known == m_devices.cend()) {
            struct stat st {};
            known = m_devices.insert(folder, ::fstat(folder, &st) == 0 ? st.st_dev : dev_t(-1));
        }
        return *known;
    }

    // The desktop folder that held an item, made again when it is gone.
    int desktop(const QString& folder) {
        auto known = m_desktops.constFind(folder);
        if (known != m_desktops.cend())
            return *known;
        QString reason;
        const int fd =
            Paths::makeFolders(folder) ? ArchiveFolders::openFolder(Paths::resolved(folder), reason) : -1;
        return *m_desktops.insert(folder, fd);
    }
    // The desktop folder was found gone: made and opened again on next use.
    void forgetDesktop(const QString& folder) {
        if (const int fd = m_desktops.take(folder); fd >= 0) {
            m_devices.remove(fd);
            ::close(fd);
        }
    }

    // The kind folders that held items, then the dated folder and up to its year's folder,
    // each removed when empty; never the root nor anything beyond it. Without a root there is
    // no telling where the archive ends: the dated folder and what it holds only.
    void removeEmpty() {
        if (!m_insideRoot && m_withRoot)
            return;
        for (auto kind = m_kinds.cbegin(); kind != m_kinds.cend() && dated() >= 0; ++kind)
            if (kind.value() >= 0)
                Tidier::removeIfEmptyAt(dated(), FileName::encode(kind.key()));
        // Also where the dated folder never came to be (a run cut short while making it).
        for (qsizetype level = m_levels.size(); level > 0 && level > m_levels.size() - 3; --level) {
            if (size_t(level) - 1 < m_chain.size() && m_chain[size_t(level) - 1] >= 0)
                Tidier::removeIfEmptyAt(m_chain[size_t(level) - 1], FileName::encode(m_levels.at(level - 1)));
        }
    }

private:
    QString m_folder;
    QStringList m_levels;
    bool m_insideRoot = false;
    bool m_withRoot = false;
    std::vector<int> m_chain; // the base, then each level down to the dated folder
    QHash<QString, int> m_kinds;
    QHash<QString, int> m_desktops;
    QHash<int, dev_t> m_devices;
};

bool isGone(int folder) {
    struct stat st {};
    return ::fstat(folder, &st) == 0 && st.st_nlink == 0;
}

} // namespace

namespace Tidier {

UndoCounts undo(const TidyResult& result, const QString& journal) {
    UndoCounts counts;
    UndoFolders folders(result);
    // Moves across file systems are copies that a kill can cut short; they are journalled
    // as a run's are. A rename within one file system is done or not done.
    TidyJournal::Writer log(journal, result, true);
    enum class Claim { notYet, held, refused } claim = Claim::notYet;
    for (qsizetype i = result.moves.size() - 1; i >= 0; --i) {
        const Move move = result.moves.at(i);
        const QString folder = Paths::parentOf(move.from);
        const int archived = folders.holding(move.to);
        const QByteArray name = FileName::encode(Paths::lastComponent(move.to));
        struct stat st {};
        // An item gone from the archive makes no desktop folder.
        if (archived < 0 || (!folders.hasDesktop(folder) &&
                             ::fstatat(archived, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)) {
            ++counts.failed;
            continue;
        }
        int desktop = folders.desktop(folder);
        if (desktop < 0) {
            ++counts.failed;
            continue;
        }
        const QByteArray oldName = FileName::encode(Paths::lastComponent(move.from));
        const auto numbered = [&] { return FileName::encode(Paths::lastComponent(uniqueURL(move.from))); };
        SafeMove::Outcome moved;
        if (!journal.isEmpty() && folders.deviceOf(archived) != folders.deviceOf(desktop)) {
            if (claim == Claim::notYet)
                claim = log.claim() ? Claim::held : Claim::refused;
            if (claim == Claim::refused) { // another tidy or undo holds the journal
                ++counts.failed;
                continue;
            }
            const QString target = uniqueURL(move.from);
            log.add(move.to, target);
            log.commit();
            moved = SafeMove::moveAt(archived, name, desktop, FileName::encode(Paths::lastComponent(target)));
        } else {
            // The old place first; a numbered name only when something took it meanwhile.
            moved = SafeMove::moveAt(archived, name, desktop, oldName);
            if (moved.code == EEXIST) {
                moved = SafeMove::moveAt(archived, name, desktop, numbered());
            } else if (moved.code == ENOENT && isGone(desktop)) {
                folders.forgetDesktop(folder);
                if ((desktop = folders.desktop(folder)) >= 0)
                    moved = SafeMove::moveAt(archived, name, desktop, numbered());
            }
        }
        if (moved.ok)
            ++counts.restored;
        else
            ++counts.failed;
    }
    log.finish();
    folders.removeEmpty();
    return counts;
}

void removeIfEmpty(const QString& path) {
    const QString cleaned = QDir::cleanPath(path);
    const UniqueFd parent(
        ::open(FileName::encode(Paths::parentOf(cleaned)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.valid())
        removeIfEmptyAt(parent.get(), FileName::encode(Paths::lastComponent(cleaned)));
}

void removeIfEmptyAt(int parent, const QByteArray& name) {
    const UniqueFd fd(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return;
    Directory folder(fd.get());
    if (!folder.isOpen())
        return;
    bool onlyViewSettings = true;
    bool hasViewSettings = false;
    folder.forEachName([&](const char* entry) {
        if (std::strcmp(entry, ".DS_Store") == 0)
            hasViewSettings = true;
        else
            onlyViewSettings = false;
    });
    if (!onlyViewSettings)
        return;
    if (hasViewSettings)
        ::unlinkat(fd.get(), ".DS_Store", 0);
    // rmdir, never a recursive removal: whatever arrived meanwhile stays, and so does the folder.
    ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

} // namespace Tidier
