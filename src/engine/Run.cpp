#include "FileName.h"
#include "Paths.h"
#include "SafeMove.h"
#include "Tidier.h"
#include "TidyJournal.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <vector>

#include <climits>
#include <unistd.h>

namespace {

// Moves are planned this many at a time, so that their journal entries go out in one
// write rather than one each.
constexpr qsizetype planAhead = 64;

// A destination folder of the run, and what the run knows of it.
struct Folder {
    QString path;
    bool fresh = false; // did not exist when the run first planned into it
    bool made = false;  // made (or found) by the run
};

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
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    const qsizetype limit = nameLimit(folder);
    for (qint64 n = 2;; ++n) {
        const QString candidate = Paths::join(folder, numberedName(base, extension, n, limit));
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace

namespace Tidier {

TidyResult run(const TidyOptions& options, bool automatic, const QDateTime& now, const QString& journal) {
    TidyResult result;
    result.date = now;
    result.root = options.archiveRoot;
    result.folder = Paths::join(options.archiveRoot, path(now, options.grouping));
    result.automatic = automatic;
    const QList<Candidate> items = candidateEntries(options, now);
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

    // A destination folder that did not exist when the run first planned into it holds
    // only what this run puts there, and the desktop's names are unique: no name there
    // needs testing. (Should something else appear there meanwhile, the move still
    // refuses to replace it.) Folders are made once per run.
    std::vector<Folder> folders;
    QHash<QString, qsizetype> folderOfKind; // by kind; one folder, under "", without kinds
    const auto folderFor = [&](const Candidate& item) {
        const QString itemKind = options.sortByKind ? kind(item.path, item.type) : QString();
        const auto known = folderOfKind.constFind(itemKind);
        if (known != folderOfKind.cend())
            return *known;
        const QString folder = options.sortByKind ? Paths::join(result.folder, itemKind) : result.folder;
        folders.push_back({folder, !Paths::exists(folder)});
        return *folderOfKind.insert(itemKind, qsizetype(folders.size()) - 1);
    };
    for (qsizetype first = 0; first < items.size(); first += planAhead) {
        // The names planned here count as taken, as they will be once their items have
        // moved: each item gets the name it would get if it were planned on its own.
        QSet<QString> planned;
        QList<Step> steps;
        for (qsizetype i = first; i < qMin(first + planAhead, items.size()); ++i) {
            const QString& item = items.at(i).path;
            const qsizetype folder = folderFor(items.at(i));
            const bool fresh = folders[size_t(folder)].fresh;
            const QString wanted = Paths::join(folders[size_t(folder)].path, Paths::lastComponent(item));
            // A fresh folder's names are never tested, so only the others' need keeping.
            const QString target = fresh ? wanted : uniqueAmong(wanted, planned);
            if (!fresh)
                planned.insert(target);
            log.add(item, target);
            steps.append({item, folder, target});
        }
        // In the journal before any of these items changes anything, their folders
        // included, and with their final `to`: whatever state a kill leaves, the journal
        // names both places and the file system tells which one holds each item.
        log.commit();

        for (const Step& step : std::as_const(steps)) {
            // Folders are made as items need them, so that a run with nothing to move creates
            // nothing; one removed during the run is made again.
            QString error;
            Folder& folder = folders[size_t(step.folder)];
            if (!folder.made) {
                if (!Paths::makeFolders(folder.path, &error)) {
                    recordFailure(result, step.item, error);
                    continue;
                }
                folder.made = true;
            }
            SafeMove::Outcome moved = SafeMove::move(step.item, step.target);
            if (moved.code == ENOENT && !Paths::exists(folder.path)) {
                if (!Paths::makeFolders(folder.path, &error)) {
                    recordFailure(result, step.item, error);
                    continue;
                }
                moved = SafeMove::move(step.item, step.target);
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

QString uniqueURL(const QString& location) {
    return uniqueAmong(location, {});
}

} // namespace Tidier
