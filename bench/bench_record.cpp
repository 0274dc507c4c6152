// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory and time of a tidy and of its undo as the program makes them: the run with
// its journal, then its record written to the record file; the record read back, then
// the undo with its journal. Each phase runs in a child process of its own, so that its
// peak resident memory is its own. The floor is a child that holds every item's name once
// (as the tidy's result holds its moves: folders apart, names once) and renames each item
// by its full paths there and back. The names are held as compactly here, before the
// children start, so that what every child inherits is not counted against it.
// Usage: bench_record [items] (default 100000).

#include "BenchSupport.h"
#include "Tidier.h"
#include "TidyJournal.h"
#include "TidyRecord.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A phase in two steps: the time of each, the peak after the first and at the end.
struct Steps {
    BenchSupport::Sample first;
    BenchSupport::Sample second;
    long firstPeakKb = 0;
};

struct Phase {
    Steps steps;
    long peakKb = 0;
};

long peakSoFarKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs `work` in a child process; its time comes back through a pipe, its peak from wait4.
Phase inChild(const std::function<bool(Steps&)>& work) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        std::exit(1);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        Steps steps;
        const bool ok = work(steps);
        [[maybe_unused]] const ssize_t written = ::write(pipe[1], &steps, sizeof steps);
        std::fflush(nullptr);
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipe[1]);
    Phase phase;
    if (::read(pipe[0], &phase.steps, sizeof phase.steps) != ssize_t(sizeof phase.steps))
        std::exit(1);
    ::close(pipe[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_record: a phase failed\n");
        std::exit(1);
    }
    phase.peakKb = usage.ru_maxrss;
    return phase;
}

void printPhase(const char* what, const char* first, const char* second, const Phase& phase, int items) {
    std::printf("  %s\n", what);
    BenchSupport::printLine(first, phase.steps.first, items);
    if (second) {
        std::printf("  %-40s %10.1f MB peak resident so far\n", "", phase.steps.firstPeakKb / 1024.0);
        BenchSupport::printLine(second, phase.steps.second, items);
    }
    std::printf("  %-40s %10.1f MB peak resident\n", "", phase.peakKb / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = BenchSupport::countFrom(argc, argv, 100000);

    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/sorvanel-bench-XXXXXX"));
    if (!scratch.isValid())
        return 1;
    TidyOptions options;
    options.source = scratch.filePath(QStringLiteral("Desktop"));
    options.archiveRoot = scratch.filePath(QStringLiteral("Archive"));
    options.grouping = Grouping::day;
    options.sortByKind = true;
    Tidier::setDesktopOverride(options.source);
    // Each name encoded and ended by a NUL, one after the other.
    QByteArray names;
    {
        const QStringList made = BenchSupport::makeItems(options.source, count);
        if (made.isEmpty()) {
            std::fprintf(stderr, "bench_record: could not make the items in %s\n",
                         qPrintable(scratch.path()));
            return 1;
        }
        for (const QString& name : made)
            names.append(QFile::encodeName(name)).append('\0');
    }
    // The list's memory goes back to the system, not on to the children.
    ::malloc_trim(0);
    const QString floorFolder = scratch.filePath(QStringLiteral("Floor"));
    const QString journal = scratch.filePath(QStringLiteral("state/Sorvanel/tidy-journal"));
    const QString record = scratch.filePath(QStringLiteral("state/Sorvanel/last-tidy.json"));

    const Phase floor = inChild([&](Steps& steps) {
        const std::string fromFolder = QFile::encodeName(options.source).toStdString() + '/';
        const std::string toFolder = QFile::encodeName(floorFolder).toStdString() + '/';
        std::vector<qsizetype> starts;
        for (qsizetype at = 0; at < names.size(); at = names.indexOf('\0', at) + 1)
            starts.push_back(at);
        if (!QDir().mkdir(floorFolder))
            return false;
        // The paths of one item, made in place from its folders and its name.
        std::string from = fromFolder, to = toFolder;
        const auto paths = [&](size_t i) {
            const char* name = names.constData() + starts[i];
            from.resize(fromFolder.size());
            from.append(name);
            to.resize(toFolder.size());
            to.append(name);
        };
        const BenchSupport::Stopwatch clock;
        for (size_t i = 0; i < starts.size(); ++i) {
            paths(i);
            if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
                return false;
        }
        for (size_t i = 0; i < starts.size(); ++i) {
            paths(i);
            if (::renameat2(AT_FDCWD, to.c_str(), AT_FDCWD, from.c_str(), RENAME_NOREPLACE) != 0)
                return false;
        }
        steps.first = clock.elapsed();
        return QDir().rmdir(floorFolder);
    });
    const Phase tidy = inChild([&](Steps& steps) {
        BenchSupport::Stopwatch clock;
        const TidyResult result = Tidier::run(options, false, QDateTime::currentDateTime(), journal);
        steps.first = clock.elapsed();
        steps.firstPeakKb = peakSoFarKb();
        clock.restart();
        const bool stored = TidyRecord::write(record, result);
        TidyJournal::remove(journal);
        steps.second = clock.elapsed();
        if (result.moves.size() != count || !stored) {
            std::fprintf(stderr, "bench_record: the tidy moved %lld of %d items, record %s\n",
                         qint64(result.moves.size()), count, stored ? "stored" : "not stored");
            return false;
        }
        return true;
    });
    const Phase undo = inChild([&](Steps& steps) {
        BenchSupport::Stopwatch clock;
        const std::optional<TidyResult> result = TidyRecord::read(record, options.archiveRoot);
        steps.first = clock.elapsed();
        steps.firstPeakKb = peakSoFarKb();
        if (!result) {
            std::fprintf(stderr, "bench_record: the record could not be read\n");
            return false;
        }
        clock.restart();
        const Tidier::UndoCounts counts = Tidier::undo(*result, journal);
        TidyJournal::remove(journal);
        TidyRecord::remove(record);
        steps.second = clock.elapsed();
        if (counts.restored != count) {
            std::fprintf(stderr, "bench_record: the undo restored %d of %d items\n", counts.restored, count);
            return false;
        }
        return true;
    });

    std::printf("bench_record: %d items (day folders, kind folders), one run each\n", count);
    BenchSupport::printHeader();
    printPhase("floor: every item's name held", "renamed there and back", nullptr, floor, count);
    printPhase("tidy", "Tidier::run with its journal", "record written", tidy, count);
    printPhase("undo", "record read", "Tidier::undo with its journal", undo, count);
    std::printf("  %-40s %9.2fx / %.2fx of the floor's peak\n", "peak: tidy / undo",
                double(tidy.peakKb) / double(floor.peakKb), double(undo.peakKb) / double(floor.peakKb));
    BenchSupport::printRatio("tidy + undo / floor",
                             tidy.steps.first + tidy.steps.second + undo.steps.first + undo.steps.second,
                             floor.steps.first, 4.0);
    return 0;
}
