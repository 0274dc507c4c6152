// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveFolders.h"
#include "FileName.h"
#include "JournalLines.h"
#include "NoReplaceRename.h"
#include "Paths.h"
#include "SafeMove.h"
#include "Tidier.h"
#include "TidyJournal.h"
#include "TreeCompare.h"
#include "TreeRemove.h"
#include "UniqueFd.h"
#include "Utc.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using TidyJournal::Recovery;

namespace {

// Far beyond the journal of any desktop; more is not read, so that a stray huge file
// cannot exhaust memory at start-up.
constexpr qint64 largestJournal = qint64(512) << 20;

struct Journal {
    bool readable = false;
    QByteArray text;
    QDateTime modified;
};

// Never blocks: a pipe or a device put in the journal's place is not read.
Journal readJournal(int fd) {
    Journal journal;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return journal;
    journal.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, Utc::zone());
    journal.text.resize(qMin<qint64>(st.st_size, largestJournal));
    qsizetype got = 0;
    while (got < journal.text.size()) {
        const ssize_t n = ::read(fd, journal.text.data() + got, size_t(journal.text.size() - got));
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return journal;
        got += n;
    }
    journal.text.truncate(got);
    journal.readable = st.st_size <= largestJournal;
    return journal;
}

const QString partlyRead = QStringLiteral("could not be read whole; what could be read was recovered");
const QString notRead = QStringLiteral("could not be read whole; nothing in it was acted on");

// Renames the journal out of the way of the next run, with one line that says why.
void keepAside(const QString& path, Recovery& report, const QString& why) {
    const QString aside = path + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QByteArray from = FileName::encode(path);
    const QByteArray to = FileName::encode(aside);
    if (const int error = NoReplaceRename::rename(AT_FDCWD, from.constData(), AT_FDCWD, to.constData())) {
        qWarning().noquote() << QStringLiteral(
                                    "Sorvanel: the tidy journal %1 %2, and could not be kept aside: %3")
                                    .arg(FileName::forDisplay(path), why, Paths::describeError(error));
        return;
    }
    report.keptAside = aside;
    qWarning().noquote() << QStringLiteral("Sorvanel: the tidy journal %1, the journal is kept as %2")
                                .arg(why, FileName::forDisplay(aside));
}

struct Place {
    QByteArray path;
    bool present = false;
    struct stat st {};

    explicit Place(const QString& location)
        : path(FileName::encode(location)) {
        present = ::lstat(path.constData(), &st) == 0;
    }
};

// The move went across file systems and stopped after the copy was complete: the original
// goes when the copy holds all of it, else both stay.
bool settleCopy(const Move& move, Recovery& report) {
    const UniqueFd fromDir(
        ::open(FileName::encode(Paths::parentOf(move.from)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const UniqueFd toDir(
        ::open(FileName::encode(Paths::parentOf(move.to)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray fromName = FileName::encode(Paths::lastComponent(move.from));
    const QByteArray toName = FileName::encode(Paths::lastComponent(move.to));
    CopyRecord record;
    ++report.copiesKept;
    if (!fromDir.valid() || !toDir.valid() ||
        !TreeCompare::covers(toDir.get(), toName.constData(), fromDir.get(), fromName.constData(), record)) {
        qWarning().noquote() << QStringLiteral("Sorvanel: kept both %1 and its copy %2, as they differ")
                                    .arg(move.from, move.to);
        return false;
    }
    const TreeRemove::Result removal =
        TreeRemove::removeOriginal(fromDir.get(), fromName.constData(), record);
    if (!removal.complete()) {
        qWarning().noquote() << QStringLiteral(
                                    "Sorvanel: could not remove the original of %1 after its copy %2: %3")
                                    .arg(move.from, move.to, removal.error);
        return false;
    }
    --report.copiesKept;
    ++report.sourcesRemoved;
    return true;
}

// True when the move is done, after finishing what was cut between its two halves.
bool settle(const Move& move, Recovery& report) {
    const Place to(move.to);
    if (!to.present)
        return false;
    const Place from(move.from);
    if (!from.present)
        return true;
    if (from.st.st_dev == to.st.st_dev && from.st.st_ino == to.st.st_ino) {
        // Linked at the new name, not yet unlinked at the old one.
        if (::unlink(from.path.constData()) != 0)
            return false;
        ++report.linksResolved;
        return true;
    }
    if (from.st.st_dev != to.st.st_dev)
        return settleCopy(move, report);
    // Within one file system both exist only when a folder's placeholder was made and the
    // rename into it never happened; rmdir takes nothing but an empty folder.
    if (S_ISDIR(to.st.st_mode) && S_ISDIR(from.st.st_mode))
        ::rmdir(to.path.constData());
    return false;
}

// A removal cut between setting the original aside under a private name and removing it
// (a kill) leaves the original in its folder under that name. Moves run one at a time, so
// only the last one done can have been cut there; the entry goes when that copy holds it.
void removeSetAside(const Move& last, Recovery& report) {
    const QString parent = Paths::parentOf(last.from);
    const UniqueFd fromDir(::open(FileName::encode(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const UniqueFd toDir(
        ::open(FileName::encode(Paths::parentOf(last.to)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QList<QByteArray> names;
    if (!fromDir.valid() || !toDir.valid() || TreeCopy::entryNames(fromDir.get(), names) != 0)
        return;
    const QByteArray toName = FileName::encode(Paths::lastComponent(last.to));
    for (const QByteArray& name : std::as_const(names)) {
        CopyRecord record;
        if (!name.startsWith(TreeRemove::asidePrefix) ||
            !TreeCompare::covers(toDir.get(), toName.constData(), fromDir.get(), name.constData(), record))
            continue;
        if (TreeRemove::removeOriginal(fromDir.get(), name.constData(), record).complete())
            ++report.sourcesRemoved;
        return;
    }
}

void removePartials(const QString& folder, Recovery& report) {
    const UniqueFd dir(::open(FileName::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QList<QByteArray> names;
    if (!dir.valid() || TreeCopy::entryNames(dir.get(), names) != 0)
        return;
    for (const QByteArray& name : std::as_const(names)) {
        if (name.startsWith(SafeMove::partialPrefix) &&
            TreeRemove::removeCopy(dir.get(), name.constData()).complete())
            ++report.partialsRemoved;
    }
}

QStringList deepestFirst(const QSet<QString>& folders) {
    QStringList sorted(folders.cbegin(), folders.cend());
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    return sorted;
}

} // namespace

namespace TidyJournal {

Recovery recover(const QString& path, const QString& tidied, const QString& archiveRoot) {
    Recovery report;
    auto fd = std::make_shared<UniqueFd>(
        ::open(FileName::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd->valid()) {
        if (errno != ENOENT)
            keepAside(path, report, notRead); // a link or something else unreadable in its place
        return report;
    }
    // A journal that a run holds is that run's, alive in this process or another.
    if (::flock(fd->get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        report.busy = true;
        return report;
    }
    report.lock = fd;
    const Journal journal = readJournal(fd->get());
    const JournalLines::Read read = JournalLines::read(journal.text);
    if (!read.run) {
        // Nothing says where its run went, so nothing in it can be checked: untouched.
        // An empty journal, or one cut inside its first line, held no move yet.
        if (!read.whole || !journal.readable)
            keepAside(path, report, notRead);
        return report;
    }
    TidyResult result = *read.run;
    result.moves = read.moves;
    const Tidier::Direction direction = read.undo ? Tidier::Direction::undo : Tidier::Direction::tidy;
    if (!Tidier::isSound(result, tidied, archiveRoot, direction)) {
        keepAside(
            path, report,
            QStringLiteral("names places outside the desktop and its archive; nothing in it was acted on"));
        return report;
    }
    if (!journal.readable || !read.whole)
        keepAside(path, report, partlyRead);
    result.moves.clear();

    // An archive folder that a link has taken the place of is not where the run put
    // anything: its moves are left as found.
    const QString base = result.root ? *result.root : Paths::parentOf(result.folder);
    QHash<QString, bool> linkFree;
    const auto inArchive = [&](const Move& move) {
        const QString folder = Paths::parentOf(read.undo ? move.from : move.to);
        auto known = linkFree.constFind(folder);
        if (known == linkFree.cend())
            known = linkFree.insert(folder, ArchiveFolders::reachedWithoutLinks(base, folder));
        return *known;
    };
    QSet<QString> destinations;
    QSet<QString> unused;
    for (const Move& move : read.moves) {
        if (!inArchive(move)) {
            ++report.notDone;
            continue;
        }
        destinations.insert(Paths::parentOf(move.to));
        if (settle(move, report)) {
            result.moves.append(move);
        } else {
            ++report.notDone;
            unused.insert(Paths::parentOf(move.to));
        }
    }
    if (!result.moves.isEmpty())
        removeSetAside(result.moves.last(), report);
    for (const QString& folder : std::as_const(destinations))
        removePartials(folder, report);
    if (read.undo) {
        // The items went back to the desktop; the folders they left are the undo's to clear.
        report.undone = result.moves.toList();
        return report;
    }
    // The folders made for moves that never happened; those of done moves go with the undo.
    for (const QString& folder : deepestFirst(unused))
        Tidier::removeIfEmpty(folder);
    // With nothing moved there is nothing to undo, so the climb of an undo is done here:
    // the dated, month and year folders when empty, never the archive root.
    if (result.moves.isEmpty())
        Tidier::undo(TidyResult{result.date, result.folder, result.root, {}, {}, result.automatic});

    report.result = result;
    return report;
}

} // namespace TidyJournal
