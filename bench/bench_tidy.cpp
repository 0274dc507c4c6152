// SPDX-License-Identifier: GPL-3.0-or-later
// Tidier::run and Tidier::undo against the floor of the same moves made with bare
// renames, and both with their journal (as the program calls them).
// Usage: bench_tidy [items] (default 10000).

#include "BenchSupport.h"
#include "Tidier.h"
#include "TidyJournal.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <vector>

namespace {

// A plain loop of renames that refuse to replace: nothing can move items faster.
BenchSupport::Sample renameAll(const std::vector<QByteArray>& from, const std::vector<QByteArray>& to) {
    const BenchSupport::Stopwatch clock;
    for (size_t i = 0; i < from.size(); ++i) {
        if (::renameat2(AT_FDCWD, from[i].constData(), AT_FDCWD, to[i].constData(), RENAME_NOREPLACE) != 0) {
            std::perror(from[i].constData());
            std::exit(1);
        }
    }
    return clock.elapsed();
}

std::vector<QByteArray> pathsIn(const QString& folder, const QStringList& names) {
    std::vector<QByteArray> paths;
    paths.reserve(size_t(names.size()));
    for (const QString& name : names)
        paths.push_back(QFile::encodeName(folder + QLatin1Char('/') + name));
    return paths;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = BenchSupport::countFrom(argc, argv, 10000);
    const int repeats = count >= 50000 ? 3 : 9;

    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/sorvanel-bench-XXXXXX"));
    if (!scratch.isValid())
        return 1;
    TidyOptions options;
    options.source = scratch.filePath(QStringLiteral("Desktop"));
    options.archiveRoot = scratch.filePath(QStringLiteral("Archive"));
    options.grouping = Grouping::day;
    options.sortByKind = true;
    const QString floorFolder = scratch.filePath(QStringLiteral("Floor"));
    const QStringList names = BenchSupport::makeItems(options.source, count);
    if (names.isEmpty()) {
        std::fprintf(stderr, "bench_tidy: could not make the items in %s\n", qPrintable(scratch.path()));
        return 1;
    }
    const std::vector<QByteArray> onDesktop = pathsIn(options.source, names);
    const std::vector<QByteArray> inFloor = pathsIn(floorFolder, names);
    // The MIME database loads once per process; that is not a cost of each tidy.
    Tidier::kind(options.source + QLatin1Char('/') + names.first());

    // The journal where the program keeps it: on the disk of the home folder, here the scratch folder's.
    const QString journal = scratch.filePath(QStringLiteral("state/Sorvanel/tidy-journal"));
    std::vector<BenchSupport::Sample> into, back, run, undo, journalled, undoJournalled;
    // One tidy and its undo; false (with a message) when either fell short.
    const auto tidyOnce = [&](const QString& journalPath, std::vector<BenchSupport::Sample>& runs) {
        BenchSupport::Stopwatch clock;
        const TidyResult result = Tidier::run(options, false, QDateTime::currentDateTime(), journalPath);
        runs.push_back(clock.elapsed());
        if (result.moves.size() != count || !result.failures.isEmpty()) {
            std::fprintf(stderr, "bench_tidy: the tidy moved %lld of %d items\n", qint64(result.moves.size()),
                         count);
            return false;
        }
        if (!journalPath.isEmpty() && !TidyJournal::remove(journalPath)) {
            std::fprintf(stderr, "bench_tidy: could not remove the journal %s\n", qPrintable(journalPath));
            return false;
        }
        clock.restart();
        // The program passes its journal to undo too (it is written only across file systems).
        const Tidier::UndoCounts counts = Tidier::undo(result, journalPath);
        (journalPath.isEmpty() ? undo : undoJournalled).push_back(clock.elapsed());
        TidyJournal::remove(journalPath);
        if (counts.restored != count) {
            std::fprintf(stderr, "bench_tidy: the undo restored %d of %d items\n", counts.restored, count);
            return false;
        }
        return true;
    };

    for (int i = 0; i < repeats; ++i) {
        // A new folder each time: a tidy, too, fills folders that it has just made.
        if (!QDir().mkdir(floorFolder))
            return 1;
        into.push_back(renameAll(onDesktop, inFloor));
        back.push_back(renameAll(inFloor, onDesktop));
        QDir().rmdir(floorFolder);

        // Taking turns at going first, so that neither gains from what the other warmed up.
        const bool plainFirst = i % 2 == 0;
        if (!tidyOnce(plainFirst ? QString() : journal, plainFirst ? run : journalled) ||
            !tidyOnce(plainFirst ? journal : QString(), plainFirst ? journalled : run))
            return 1;
    }

    using namespace BenchSupport;
    std::printf("bench_tidy: %d items (day folders, kind folders), median of %d runs\n", count, repeats);
    printHeader();
    printLine("floor: renameat2 into a new folder", median(into), count);
    printLine("floor: renameat2 back", median(back), count);
    printLine("Tidier::run", median(run), count);
    printLine("Tidier::run with its journal", median(journalled), count);
    printLine("Tidier::undo", median(undo), count);
    printLine("Tidier::undo with its journal", median(undoJournalled), count);
    printRatio("run / floor", median(run), median(into), 1.5);
    printRatio("undo / floor", median(undo), median(back), 1.5);
    printRatio("undo with journal / floor", median(undoJournalled), median(back), 1.5);
    printRatio("run with journal / without", median(journalled), median(run), 1.1);
    return 0;
}
