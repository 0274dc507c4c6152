#include "JournalLines.h"
#include "NoReplaceRename.h"
#include "Paths.h"
#include "SafeMove.h"
#include "Tidier.h"
#include "TidyJournal.h"
#include "TreeCompare.h"
#include "TreeRemove.h"
#include "UniqueFd.h"

#include <QDebug>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using TidyJournal::Recovery;

namespace {

// Far beyond the journal of any desktop; more is not read, so that a stray huge file
// cannot exhaust memory at start-up.
constexpr qint64 largestJournal = qint64(512) << 20;

struct Journal {
    bool present = false;
    bool readable = false;
    QByteArray text;
    QDateTime modified;
};

// Never blocks: a pipe or a device put in the journal's place is not read.
Journal readJournal(const QString& path) {
    Journal journal;
    const UniqueFd fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    journal.present = fd.valid() || errno != ENOENT;
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return journal;
    journal.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, Qt::UTC);
    journal.text.resize(qMin<qint64>(st.st_size, largestJournal));
    qsizetype got = 0;
    while (got < journal.text.size()) {
        const ssize_t n = ::read(fd.get(), journal.text.data() + got, size_t(journal.text.size() - got));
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

void keepAside(const QString& path, Recovery& report) {
    const QString aside = path + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(aside);
    if (const int error = NoReplaceRename::rename(AT_FDCWD, from.constData(), AT_FDCWD, to.constData())) {
        qWarning().noquote()
            << QStringLiteral("Sorvanel: the tidy journal %1 could not be read whole, nor kept aside: %2")
                   .arg(path, Paths::describeError(error));
        return;
    }
    report.keptAside = aside;
    qWarning().noquote() << QStringLiteral(
                                "Sorvanel: the tidy journal could not be read whole; what could be read "
                                "was recovered, the journal is kept as %1")
                                .arg(aside);
}

// The deepest folder holding every destination, for a journal that lost its first line.
QString commonFolder(const QList<Move>& moves) {
    QStringList common = Paths::parentOf(moves.first().to).split(QLatin1Char('/'));
    for (const Move& move : moves) {
        const QStringList parts = Paths::parentOf(move.to).split(QLatin1Char('/'));
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() && common.at(same) == parts.at(same))
            ++same;
        common.resize(same);
    }
    const QString folder = common.join(QLatin1Char('/'));
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

struct Place {
    QByteArray path;
    bool present = false;
    struct stat st {};

    explicit Place(const QString& location)
        : path(QFile::encodeName(location)) {
        present = ::lstat(path.constData(), &st) == 0;
    }
};

// The move went across file systems and stopped after the copy was complete: the original
// goes when the copy holds all of it, else both stay.
bool settleCopy(const Move& move, Recovery& report) {
    const UniqueFd fromDir(::open(QFile::encodeName(Paths::parentOf(move.from)).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const UniqueFd toDir(
        ::open(QFile::encodeName(Paths::parentOf(move.to)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray fromName = QFile::encodeName(Paths::lastComponent(move.from));
    const QByteArray toName = QFile::encodeName(Paths::lastComponent(move.to));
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

void removePartials(const QString& folder, Recovery& report) {
    const UniqueFd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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

Recovery recover(const QString& path) {
    Recovery report;
    const Journal journal = readJournal(path);
    if (!journal.present)
        return report;
    const JournalLines::Read read = JournalLines::read(journal.text);
    if (!journal.readable || !read.whole)
        keepAside(path, report);
    if (!read.run && read.moves.isEmpty())
        return report;

    TidyResult result;
    if (read.run) {
        result = *read.run;
    } else {
        result.date = journal.modified;
        result.folder = commonFolder(read.moves);
    }

    QSet<QString> destinations;
    QSet<QString> unused;
    for (const Move& move : read.moves) {
        destinations.insert(Paths::parentOf(move.to));
        if (settle(move, report)) {
            result.moves.append(move);
        } else {
            ++report.notDone;
            unused.insert(Paths::parentOf(move.to));
        }
    }
    for (const QString& folder : std::as_const(destinations))
        removePartials(folder, report);
    // The folders made for moves that never happened; those of done moves go with the undo.
    for (const QString& folder : deepestFirst(unused))
        Tidier::removeIfEmpty(folder);
    // With nothing moved there is nothing to undo, so the climb of an undo is done here:
    // the dated, month and year folders when empty, never the archive root.
    if (read.run && result.moves.isEmpty())
        Tidier::undo(TidyResult{result.date, result.folder, result.root, {}, {}, result.automatic});

    report.result = result;
    return report;
}

} // namespace TidyJournal
