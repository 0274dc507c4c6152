// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveFolders.h"
#include "FileName.h"
#include "Paths.h"
#include "SafeMove.h"
#include "Tidier.h"
#include "TidyJournal.h"
#include "UniqueFd.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <vector>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Moves are planned this many at a time, so that their journal entries go out in one
// write rather than one each.
constexpr qsizetype planAhead = 64;

struct Step {
    QString item;
    qsizetype folder; // in the run's folders
    QString target;
};

void recordFailure(TidyResult& result, const QString& itemPath, const QString& reason) {
    const QString name = Paths::lastComponent(itemPath);
    result.failures.append(name);
    qWarning().noquote()
        << QStringLiteral("Sorvanel: could not move %1: %2").arg(FileName::forDisplay(name), reason);
}

// The longest name the folder's file system takes, in bytes.
qsizetype nameLimit(const QString& folder) {
    const long limit = ::pathconf(FileName::encode(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : NAME_MAX;
}

// "base N.ext", with the base cut short, a whole character at a time, until the name
// fits in `limit` bytes. Should the extension leave no room, the name is all base.
QString numberedName(const QString& base, const QString& extension, qint64 n, qsizetype limit) {
    const QString number = QLatin1Char(' ') + QString::number(n);
    const auto fits = [&](const QString& name) { return FileName::encode(name).size() <= limit; };
    if (fits(base + number + extension))
        return base + number + extension;
    const bool keepsExtension = fits(number + extension);
    const QString stem = keepsExtension ? base : base + extension;
    const QString tail = keepsExtension ? number + extension : number;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype end = stem.size();
    while (end > 0 && !fits(stem.left(end) + tail)) {
        characters.setPosition(end);
        end = qMax<qsizetype>(characters.toPreviousBoundary(), 0);
    }
    return stem.left(end) + tail;
}

// uniqueURL, with the names in `planned` counting as taken.
QString uniqueAmong(const QString& location, const QSet<QString>& planned) {
    const auto taken = [&](const QString& path) { return planned.contains(path) || Paths::exists(path); };
    if (!taken(location))
        return location;
    const QString folder = Paths::parentOf(location);
    const QString name = Paths::lastComponent(location);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0;
    // "a." has an empty extension, and its numbered name no dot: "a 2".
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension && dot + 1 < name.size() ? name.mid(dot) : QString();
    const qsizetype limit = nameLimit(folder);
    for (qint64 n = 2;; ++n) {
        const QString candidate = Paths::join(folder, numberedName(base, extension, n, limit));
        if (!taken(candidate))
            return candidate;
    }
}

// Where each candidate goes: its folder (a kind folder when sorting by kind) and a name
// that is free there. The names planned since the last forgetPlanned() count as taken, as
// they will be once their items have moved: each item gets the name it would get if it
// were planned on its own.
class Planner {
public:
    Planner(const TidyOptions& options, const QString& dated)
        : m_options(options)
        , m_folders(options.archiveRoot, dated) {}

    Step next(const Tidier::Candidate& item) {
        const qsizetype folder = folderFor(item);
        const bool fresh = m_folders.fresh(folder);
        const QString wanted = Paths::join(m_folders.path(folder), Paths::lastComponent(item.path));
        // A fresh folder's names are never tested, so only the others' need keeping.
        const QString target = fresh ? wanted : uniqueAmong(wanted, m_planned);
        if (!fresh)
            m_planned.insert(target);
        return {item.path, folder, target};
    }

    ArchiveFolders& folders() { return m_folders; }

    // The items planned so far have moved: the file system holds their names now.
    void forgetPlanned() { m_planned.clear(); }

private:
    // A destination folder that did not exist when the run first planned into it holds
    // only what this run puts there, and the desktop's names are unique: no name there
    // needs testing. (Should something else appear there meanwhile, the move still
    // refuses to replace it.)
    qsizetype folderFor(const Tidier::Candidate& item) {
        const QString itemKind = m_options.sortByKind ? Tidier::kind(item.path, item.type) : QString();
        const auto known = m_folderOfKind.constFind(itemKind);
        if (known != m_folderOfKind.cend())
            return *known;
        return *m_folderOfKind.insert(itemKind, m_folders.folderFor(itemKind));
    }

    const TidyOptions& m_options;
    ArchiveFolders m_folders;
    QHash<QString, qsizetype> m_folderOfKind; // by kind; one folder, under "", without kinds
    QSet<QString> m_planned;
};

// A folder removed while the run held it open.
bool isGone(int folder) {
    struct stat st {};
    return ::fstat(folder, &st) == 0 && st.st_nlink == 0;
}

} // namespace

namespace Tidier {

TidyResult run(const TidyOptions& options, bool automatic, const QDateTime& now, const QString& journal) {
    TidyResult result;
    result.date = now;
    result.root = options.archiveRoot;
    const QString dated = path(now, options.grouping);
    result.folder = Paths::join(options.archiveRoot, dated);
    result.automatic = automatic;
    // Listed and emptied through one descriptor: the desktop's path is looked up once, so
    // that a folder put in its place meanwhile is never swept.
    const QString source = Paths::resolved(options.source);
    QString unreadable;
    const UniqueFd desktop(source.isEmpty() ? -1 : ArchiveFolders::openFolder(source, unreadable));
    if (!desktop.valid())
        return result; // as a desktop that cannot be listed: nothing to move
    QList<Candidate> items = candidateEntries(options, now, desktop.get());
    // Reported as an archive that cannot be made is: every item fails, nothing moves.
    const auto failAll = [&](const QString& reason) {
        for (const Candidate& item : items)
            recordFailure(result, item.path, reason);
        return result;
    };
    if (const QString problem = archiveProblem(options.source, options.archiveRoot); !problem.isEmpty())
        return failAll(problem);
    TidyJournal::Writer log(journal, result);
    if (!items.isEmpty() && !log.claim())
        return failAll(QStringLiteral("another tidy is under way"));

    // Folders are made once per run.
    Planner planner(options, dated);
    ArchiveFolders& folders = planner.folders();
    for (qsizetype first = 0; first < items.size(); first += planAhead) {
        // The names of the batch before are taken on the file system by now.
        planner.forgetPlanned();
        QList<Step> steps;
        for (qsizetype i = first; i < qMin(first + planAhead, items.size()); ++i) {
            const Step step = planner.next(items.at(i));
            log.add(step.item, step.target);
            steps.append(step);
            // The step holds the path now; the result keeps it compactly once moved.
            items[i].path = QString();
        }
        // In the journal before any of these items changes anything, their folders
        // included, and with their final `to`: whatever state a kill leaves, the journal
        // names both places and the file system tells which one holds each item.
        log.commit();

        for (const Step& step : std::as_const(steps)) {
            // Folders are made as items need them, so that a run with nothing to move creates
            // nothing; one removed during the run is made again.
            QString error;
            int folder = folders.open(step.folder, error);
            if (folder < 0) {
                recordFailure(result, step.item, error);
                continue;
            }
            const QByteArray name = FileName::encode(Paths::lastComponent(step.item));
            const QByteArray target = FileName::encode(Paths::lastComponent(step.target));
            SafeMove::Outcome moved = SafeMove::moveAt(desktop.get(), name, folder, target);
            if (moved.code == ENOENT && isGone(folder)) {
                folders.forget();
                if ((folder = folders.open(step.folder, error)) < 0) {
                    recordFailure(result, step.item, error);
                    continue;
                }
                moved = SafeMove::moveAt(desktop.get(), name, folder, target);
            }
            if (moved.ok)
                result.moves.append({step.item, step.target});
            else
                recordFailure(result, step.item, moved.error);
        }
    }
    log.finish();
    return result;
}

TidyPlan plan(const TidyOptions& options, const QDateTime& now) {
    QList<Move> moves;
    TidyPlan result = plan(options, now, [&moves](const Move& move) {
        moves.append(move);
        return true;
    });
    result.moves = std::move(moves);
    return result;
}

TidyPlan plan(const TidyOptions& options, const QDateTime& now,
              const std::function<bool(const Move&)>& each) {
    TidyPlan result;
    const QString dated = path(now, options.grouping);
    result.folder = Paths::join(options.archiveRoot, dated);
    result.problem = archiveProblem(options.source, options.archiveRoot);
    if (!result.problem.isEmpty())
        return result;
    // As a run plans, but with nothing moved, every name planned stays taken.
    Planner planner(options, dated);
    for (const Candidate& item : candidateEntries(options, now)) {
        const Step step = planner.next(item);
        if (!each({step.item, step.target}))
            break;
    }
    return result;
}

QString uniqueURL(const QString& location) {
    return uniqueAmong(location, {});
}

} // namespace Tidier
