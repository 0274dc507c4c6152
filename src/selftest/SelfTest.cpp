// SPDX-License-Identifier: GPL-3.0-or-later
#include "SelfTest.h"
#include "KeepAwake.h"
#include "ScratchGuard.h"
#include "Tidier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// One line of output: two spaces, the mark, a space and the text.
class Report {
public:
    bool passed() const { return m_passed; }

    // Prints the result at once and remembers a failure for good, yet lets the later checks run.
    // Both strings go in through one arg() call, so a "%1" inside a label is left as it is.
    void check(bool ok, const QString& label) {
        line(QStringLiteral("  %1 %2").arg(ok ? QStringLiteral("\u2713") : QStringLiteral("\u2717"), label));
        m_passed = m_passed && ok;
    }

    static void line(const QString& text) {
        std::fputs(text.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        // Flushed line by line, so that the output is complete up to the current step even when
        // stdout is a pipe.
        std::fflush(stdout);
    }

private:
    bool m_passed = true;
};

// lstat does not follow links, so a symbolic link counts as present even when its target is gone.
// Any error, not just a missing file, reads as absent.
bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool writeFile(const QString& path, const char* content) {
    QFile file(path);
    // Success means exactly one byte was written, so the content has to be a single character.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == 1;
}

int componentCount(const QString& path) {
    // The leading slash gives no component: "/tmp/a/" counts as 2.
    return QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts).size();
}

struct Placement {
    const char* kind;
    const char* item;
};

// Where each item from makeDesktop() must land when sorted by kind. The two lists belong together:
// an item added there needs a row here and a higher move count in run().
constexpr Placement expectedPlacements[] = {
    {"Screenshots", "Screenshot 2026-12-01 at 10.00.00.png"},
    {"Images", "photo.jpg"},
    {"Documents", "notes.txt"},
    {"Documents", "report.pdf"},
    {"Archives", "archive.zip"},
    {"Installers", "installer.dmg"},
    {"Audio", "song.mp3"},
    {"Code", "script.py"},
    {"Other", "mystery.xyz"},
    {"Folders", "Project"},
};

bool makeDesktop(const QString& desktop) {
    // Of these 11 files, "keep me.txt" and ".hidden" must stay behind. The other 9 and the Project
    // folder make the 10 moves that run() expects.
    static const char* const files[] = {
        "Screenshot 2026-12-01 at 10.00.00.png",
        "photo.jpg",
        "notes.txt",
        "report.pdf",
        "archive.zip",
        "installer.dmg",
        "song.mp3",
        "script.py",
        "mystery.xyz",
        "keep me.txt",
        ".hidden",
    };
    if (!QDir().mkpath(desktop))
        return false;
    for (const char* name : files)
        writeFile(desktop + QLatin1Char('/') + QLatin1String(name), "x");
    return QDir().mkpath(desktop + QStringLiteral("/Project"));
}

} // namespace

// Runs the tidier on a made-up desktop and then tries the keep-awake hold. The steps build on each
// other's files, so their order matters. False means a refused scratch folder, a failed setup or
// at least one failed check.
bool SelfTest::run(const QString& scratchPath) {
    const QString refused = ScratchGuard::refusal(scratchPath);
    if (!refused.isEmpty()) {
        std::fprintf(stderr, "Refusing to use %s as the scratch folder: %s.\n",
                     QFile::encodeName(scratchPath).constData(), refused.toUtf8().constData());
        return false;
    }
    // A folder of its own, so that nothing already in the scratch folder is ever touched.
    QByteArray made =
        QFile::encodeName(QDir::cleanPath(scratchPath) + QStringLiteral("/sorvanel-self-test-XXXXXX"));
    // mkdtemp makes only the last folder of the path, so the parents must come first. It replaces
    // the X's inside the buffer of `made`, which therefore holds the real name afterwards.
    if (!QDir().mkpath(QDir::cleanPath(scratchPath)) || !::mkdtemp(made.data())) {
        std::fprintf(stderr, "Could not make a folder for the self-test in %s: %s.\n",
                     QFile::encodeName(scratchPath).constData(), std::strerror(errno));
        return false;
    }
    const QString scratch = QFile::decodeName(made);
    const QString desktop = scratch + QStringLiteral("/Desktop");
    const QString archive = scratch + QStringLiteral("/Archive");

    if (!makeDesktop(desktop)) {
        QDir(scratch).removeRecursively();
        std::fprintf(stderr, "Could not create the test desktop in %s.\n",
                     QFile::encodeName(scratch).constData());
        return false;
    }

    Report report;
    TidyOptions options;
    options.source = desktop;
    options.archiveRoot = archive;
    options.grouping = Grouping::day;
    options.sortByKind = true;
    options.keep = {QStringLiteral("keep me.txt")};

    const TidyResult first = Tidier::run(options, false, QDateTime::currentDateTime());
    const QString dated = first.folder;

    // A fixed date keeps the expected names constant, whatever day the test runs.
    const QDateTime reference(QDate(2026, 12, 3), QTime(0, 0), QTimeZone::systemTimeZone());
    report.check(Tidier::path(reference, Grouping::day) == QLatin1String("2026/202612-Dec/2026 December 03"),
                 QStringLiteral("day folders: 2026/202612-Dec/2026 December 03"));
    const QString week = Tidier::path(reference, Grouping::week);
    // 3 December 2026 is a Thursday in ISO week 49, which begins on Monday 30 November. The week
    // folder is therefore expected under November, though the date itself is in December.
    report.check(week == QLatin1String("2026/202611-Nov/2026 Week 49"),
                 QStringLiteral("week folders: 2026/202611-Nov/2026 Week 49 (got %1)").arg(week));
    report.check(Tidier::path(reference, Grouping::month) == QLatin1String("2026/202612-Dec"),
                 QStringLiteral("month folders: 2026/202612-Dec"));
    // The slash keeps a sibling such as "Archive2" from matching. With the archive at
    // /tmp/s/Archive (3 components), the dated folder must have 6: year, month and day are added,
    // and the kind folders lie below that.
    report.check(dated.startsWith(archive + QLatin1Char('/')) &&
                     componentCount(dated) == componentCount(archive) + 3,
                 QStringLiteral("tidy lands in year/month/day folders"));
    report.check(first.moves.size() == 10, QStringLiteral("moved 10 items (got %1)").arg(first.moves.size()));
    report.check(first.failures.isEmpty(), QStringLiteral("no failures"));
    report.check(exists(desktop + QStringLiteral("/keep me.txt")), QStringLiteral("kept item stayed"));
    report.check(exists(desktop + QStringLiteral("/.hidden")), QStringLiteral("hidden file stayed"));
    for (const Placement& placement : expectedPlacements) {
        const QString item = QLatin1String(placement.item);
        const QString kind = QLatin1String(placement.kind);
        report.check(exists(dated + QLatin1Char('/') + kind + QLatin1Char('/') + item),
                     QStringLiteral("%1 \u2192 %2").arg(item, kind));
    }

    // The first run took notes.txt away, so this is a new file whose name is already taken in the
    // archive's Documents folder.
    writeFile(desktop + QStringLiteral("/notes.txt"), "y");
    const TidyResult second = Tidier::run(options, false, QDateTime::currentDateTime());
    report.check(exists(dated + QStringLiteral("/Documents/notes 2.txt")),
                 QStringLiteral("duplicate renamed to 'notes 2.txt'"));

    // Undone in reverse order, the latest run first. Both runs took a notes.txt from the same
    // place on the desktop, and the counts require both to come back: 1 from the second run and 10
    // from the first.
    const Tidier::UndoCounts secondUndone = Tidier::undo(second);
    const Tidier::UndoCounts firstUndone = Tidier::undo(first);
    report.check(firstUndone.restored == 10 && secondUndone.restored == 1,
                 QStringLiteral("undo restored everything"));
    report.check(exists(desktop + QStringLiteral("/Project")), QStringLiteral("folder back on desktop"));
    report.check(!exists(dated), QStringLiteral("empty archive folder cleaned up"));
    // Two levels above the day folder is the year folder, and if that is gone, so is the month.
    // The path is cleaned as text first: lstat on the raw one would fail merely because the day
    // folder no longer exists, and the check would pass without testing anything.
    report.check(!exists(QDir::cleanPath(dated + QStringLiteral("/../.."))),
                 QStringLiteral("empty month and year folders cleaned up"));
    report.check(exists(archive), QStringLiteral("archive root itself is never removed"));

    writeFile(desktop + QStringLiteral("/month.txt"), "m");
    // A copy, so the day grouping and sorting in `options` stay as they were; the kept item
    // carries over.
    TidyOptions monthly = options;
    monthly.grouping = Grouping::month;
    monthly.sortByKind = false;
    const TidyResult third = Tidier::run(monthly, false, QDateTime::currentDateTime());
    // The hyphen tells the groupings apart: a month folder is named like "202612-Dec", while "2026
    // December 03" and "2026 Week 49" have none.
    report.check(!third.moves.isEmpty() && QFileInfo(third.folder).fileName().contains(QLatin1Char('-')),
                 QStringLiteral("month grouping files into the month folder"));
    Tidier::undo(third);
    report.check(exists(archive), QStringLiteral("archive root kept after month undo"));

    // The files were made moments ago, so a minimum age of one day rules them out, and
    // leaveFolders rules out Project. No candidate may remain.
    options.leaveFolders = true;
    options.minAgeDays = 1;
    report.check(Tidier::candidates(options, QDateTime::currentDateTime()).isEmpty(),
                 QStringLiteral("new items and folders left alone with age/folder options"));

    KeepAwake power;
    report.check(power.holdNow(true), QStringLiteral("keep-awake assertion created"));
    // This check gives the one after release() its meaning: systemListsUs() also answers false
    // when the tool cannot start, which alone would look like a released hold.
    report.check(systemListsUs(), QStringLiteral("macOS lists the keep-awake assertion"));
    power.release();
    report.check(!systemListsUs(), QStringLiteral("keep-awake assertion released"));

    // Removes only the folder made above, whether the checks passed or not; the scratch folder
    // itself stays.
    QDir(scratch).removeRecursively();
    Report::line(report.passed() ? QStringLiteral("Self-test passed") : QStringLiteral("Self-test FAILED"));
    return report.passed();
}

// Asks the system's own list instead of KeepAwake, so the hold is confirmed from outside the
// program. The match is on the assertion's name anywhere in the output.
bool SelfTest::systemListsUs() {
    QProcess tool;
    tool.setProgram(QStringLiteral("systemd-inhibit"));
    tool.setArguments({QStringLiteral("--list"), QStringLiteral("--no-pager")});
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start();
    if (!tool.waitForStarted())
        return false;
    // After 15 seconds the tool is killed, and the second wait lets it end before the QProcess is
    // destroyed. Whatever it had printed by then is still searched.
    if (!tool.waitForFinished(15000)) {
        tool.kill();
        tool.waitForFinished();
    }
    const QString listing = QString::fromUtf8(tool.readAllStandardOutput());
    return listing.contains(KeepAwake::assertionName);
}
