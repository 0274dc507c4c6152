// SPDX-License-Identifier: GPL-3.0-or-later
// Tidier::candidates plus Tidier::allItems against the floor of listing the folder with
// one statx per entry. Usage: bench_listing [items] (default 10000).

#include "BenchSupport.h"
#include "Tidier.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Every name and what the listing rules read of it: type, mode, change and birth time.
BenchSupport::Sample listWithStatx(const QByteArray& folder, size_t& listed) {
    const BenchSupport::Stopwatch clock;
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct statx st {};
        if (::statx(::dirfd(dir), entry->d_name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                    STATX_TYPE | STATX_MODE | STATX_CTIME | STATX_BTIME, &st) == 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    listed = names.size();
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = BenchSupport::countFrom(argc, argv, 10000);
    constexpr int repeats = 9;

    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/sorvanel-bench-XXXXXX"));
    if (!scratch.isValid())
        return 1;
    TidyOptions options;
    options.source = scratch.filePath(QStringLiteral("Desktop"));
    options.archiveRoot = scratch.filePath(QStringLiteral("Archive"));
    // Both rules that need an entry's properties are on, so every entry must be read:
    // folders stay, and only items added more than a day before `now` go (all of them).
    options.leaveFolders = true;
    options.minAgeDays = 1;
    const QStringList names = BenchSupport::makeItems(options.source, count);
    if (names.isEmpty()) {
        std::fprintf(stderr, "bench_listing: could not make the items in %s\n", qPrintable(scratch.path()));
        return 1;
    }
    const QByteArray folder = QFile::encodeName(options.source);
    const QDateTime now = QDateTime::currentDateTime().addDays(2);
    const qsizetype files = count - names.filter(QStringLiteral("Folder ")).size();

    std::vector<BenchSupport::Sample> floor, candidates, allItems, together;
    for (int i = 0; i < repeats; ++i) {
        size_t listed = 0;
        floor.push_back(listWithStatx(folder, listed));
        BenchSupport::Stopwatch clock;
        const qsizetype moving = Tidier::candidates(options, now).size();
        candidates.push_back(clock.elapsed());
        clock.restart();
        const qsizetype shown = Tidier::allItems(options).size();
        allItems.push_back(clock.elapsed());
        clock.restart();
        const Tidier::DesktopListing listing = Tidier::listDesktop(options, now);
        together.push_back(clock.elapsed());
        if (listed != size_t(count) || moving != files || shown != count ||
            listing.candidates.size() != files || listing.items.size() != count) {
            std::fprintf(stderr, "bench_listing: listed %zu, %lld candidates, %lld items of %d\n", listed,
                         qint64(moving), qint64(shown), count);
            return 1;
        }
    }

    using namespace BenchSupport;
    const Sample both = median(candidates) + median(allItems);
    std::printf("bench_listing: %d items, median of %d runs\n", count, repeats);
    printHeader();
    printLine("floor: readdir + one statx per entry", median(floor), count);
    printLine("Tidier::candidates", median(candidates), count);
    printLine("Tidier::allItems", median(allItems), count);
    printLine("candidates + allItems", both, count);
    printRatio("(candidates + allItems) / floor", both, median(floor), 2.0);
    // What the desktop figures use: both lists from one pass over the folder.
    printLine("Tidier::listDesktop (both in one pass)", median(together), count);
    printRatio("listDesktop / floor", median(together), median(floor), 2.0);
    return 0;
}
