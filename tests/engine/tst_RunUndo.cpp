// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileName.h"
#include "Paths.h"
#include "TestSupport.h"
#include "Tidier.h"
#include "TidyJournal.h"
#include "TidyResultJson.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::exists;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Thursday 3 December 2026, mid-morning in Berlin.
const QTimeZone berlin("Europe/Berlin");

} // namespace

// Runs real tidies and undos on a temporary desktop and archive, then judges them by what is on
// disk as well as by what the calls report. The usual path is to write files into m_desktop, call
// Tidier::run with options() and a fixed date, check the TidyResult, and hand that result to
// Tidier::undo. The folders are made afresh for each test and each data row, so nothing carries
// over. The fixed date makes the dated folder predictable, and two runs in one test land in the
// same folder.
class RunUndoTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer because the test object outlives its tests: init() makes a new folder and
    // cleanup() deletes it, once per test function or data row.
    QTemporaryDir* m_dir = nullptr;
    // Normally inside m_dir. namesKeepTheirBytes() may point it at another file system, which is
    // harmless to later rows because init() sets it again.
    QString m_desktop;
    // Only a path at first: init() does not create the folder, so a test can tell whether a tidy
    // did.
    QString m_archive;

    // Fields not set here keep their defaults. Tests compare the resulting folder with
    // dayFolder(), so they depend on the default grouping being by day; those that want another
    // grouping set it on the returned copy.
    TidyOptions options(bool byKind = true) const {
        TidyOptions o;
        o.source = m_desktop;
        o.archiveRoot = m_archive;
        // When true, items go one level deeper, as in Documents/b.txt; when false they lie
        // directly in the dated folder.
        o.sortByKind = byKind;
        return o;
    }

    // Built in the system's own zone, so the local date is 3 December wherever the test runs.
    static QDateTime december3() {
        return QDateTime(QDate(2026, 12, 3), QTime(10, 30), QTimeZone::systemTimeZone());
    }

    // Asks Tidier for the dated part, so a test using this checks where items land and not how the
    // folder is spelled. The week test writes its folder out in full instead.
    QString dayFolder() const {
        return m_archive + QLatin1Char('/') + Tidier::path(december3(), Grouping::day);
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row; a failed check here keeps
    // that test from running.
    void init() {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        m_desktop = m_dir->path() + QStringLiteral("/Desktop");
        m_archive = m_dir->path() + QStringLiteral("/Archive");
        QVERIFY(QDir().mkpath(m_desktop));
    }
    // Called after a failed test too, so folders do not pile up.
    void cleanup() {
        // QDir cannot remove names that are not UTF-8.
        std::filesystem::remove_all(QFile::encodeName(m_dir->path()).toStdString());
        // Comes last because the line above still needs the path from m_dir.
        delete m_dir;
    }

    void runMovesInNameOrderIntoKindFolders() {
        // Written out of name order, so the sorted moves below cannot come from the order of
        // creation.
        for (const char* name : {"photo.jpg", "notes.txt", "b.txt"})
            writeFile(m_desktop + QLatin1Char('/') + QLatin1String(name));
        const TidyResult result = Tidier::run(options(), true, december3());
        QCOMPARE(result.folder, dayFolder());
        // The result carries the archive root because undo uses it as the limit for removing empty
        // folders.
        QCOMPARE(result.root, std::optional<QString>(m_archive));
        QCOMPARE(result.date, december3());
        QVERIFY(result.automatic);
        QVERIFY(result.failures.isEmpty());
        const QList<Move> expected{
            {m_desktop + QStringLiteral("/b.txt"), dayFolder() + QStringLiteral("/Documents/b.txt")},
            {m_desktop + QStringLiteral("/notes.txt"), dayFolder() + QStringLiteral("/Documents/notes.txt")},
            {m_desktop + QStringLiteral("/photo.jpg"), dayFolder() + QStringLiteral("/Images/photo.jpg")},
        };
        QCOMPARE(result.moves, expected);
        // The record alone could claim moves that never happened, so each item must also be at its
        // new place and gone from the old one.
        for (const Move& move : expected)
            QVERIFY(exists(move.to) && !exists(move.from));
    }

    // The result still names the folder that would have been used, but with no items not even the
    // archive root may appear on disk.
    void nothingToMoveCreatesNothing() {
        const TidyResult result = Tidier::run(options(), false, december3());
        QVERIFY(result.moves.isEmpty() && result.failures.isEmpty());
        QCOMPARE(result.folder, dayFolder());
        QVERIFY(!exists(m_archive));
    }

    // Thursday 3 December 2026 belongs to the ISO week that starts on Monday 30 November. Week 49
    // is therefore filed under 202611-Nov and not under December.
    void weekGroupingFilesUnderTheMondaysMonth() {
        writeFile(m_desktop + QStringLiteral("/a.txt"));
        TidyOptions o = options(false);
        o.grouping = Grouping::week;
        const QDateTime thursday(QDate(2026, 12, 3), QTime(12, 0), berlin);
        const TidyResult result = Tidier::run(o, false, thursday);
        QCOMPARE(result.folder, m_archive + QStringLiteral("/2026/202611-Nov/2026 Week 49"));
        QVERIFY(exists(result.folder + QStringLiteral("/a.txt")));
    }

    // Both runs use the same day folder, where notes.txt is taken the second time. Numbering
    // starts at 2, and the contents show that the earlier file was not replaced.
    void secondRunSameDayNumbersTheNewcomer() {
        writeFile(m_desktop + QStringLiteral("/notes.txt"), "first");
        Tidier::run(options(), false, december3());
        writeFile(m_desktop + QStringLiteral("/notes.txt"), "second");
        const TidyResult second = Tidier::run(options(), false, december3());
        QCOMPARE(second.moves.size(), 1);
        QCOMPARE(second.moves.first().to, dayFolder() + QStringLiteral("/Documents/notes 2.txt"));
        QCOMPARE(readFile(dayFolder() + QStringLiteral("/Documents/notes.txt")), QByteArray("first"));
        QCOMPARE(readFile(dayFolder() + QStringLiteral("/Documents/notes 2.txt")), QByteArray("second"));
    }

    // The dry run is the run's own planning: what it lists is what the run then does,
    // numbered names included, also past the run's batches of planned moves.
    void planIsWhatTheRunDoes_data() {
        QTest::addColumn<bool>("byKind");
        QTest::addColumn<QStringList>("archived"); // already in the day folder, relative to it
        QTest::addColumn<int>("items");
        QTest::newRow("fresh folders") << true << QStringList() << 5;
        // Items 1 and 2 meet an archived namesake and have to be numbered, for instance item 1
        // 2.txt, while items 3 and 4 keep their names.
        QTest::newRow("names taken in a kind folder")
            << true
            << QStringList{QStringLiteral("Documents/item 1.txt"), QStringLiteral("Documents/item 2.txt")}
            << 4;
        // Both item 10.txt and item 10 2.txt are taken, so item 10 has to go on to item 10 3.txt.
        QTest::newRow("names taken, no kinds, many items")
            << false << QStringList{QStringLiteral("item 10.txt"), QStringLiteral("item 10 2.txt")} << 150;
    }
    void planIsWhatTheRunDoes() {
        QFETCH(bool, byKind);
        QFETCH(QStringList, archived);
        QFETCH(int, items);
        for (const QString& name : std::as_const(archived)) {
            // An archived name may include a kind folder, as in Documents/item 1.txt, so the
            // parent is made and not just the day folder.
            QVERIFY(QDir().mkpath(Paths::parentOf(dayFolder() + QLatin1Char('/') + name)));
            writeFile(dayFolder() + QLatin1Char('/') + name, "earlier");
        }
        for (int i = 1; i <= items; ++i)
            writeFile(m_desktop + QStringLiteral("/item %1.txt").arg(i));
        writeFile(m_desktop + QStringLiteral("/photo.jpg"));
        // The plan has to come before the run: it must see the same full desktop, which the run
        // then empties.
        const TidyPlan plan = Tidier::plan(options(byKind), december3());
        QVERIFY2(exists(m_desktop + QStringLiteral("/photo.jpg")), "the dry run moved something");
        QVERIFY(plan.problem.isEmpty());
        const TidyResult result = Tidier::run(options(byKind), false, december3());
        QCOMPARE(plan.folder, result.folder);
        // One more than items, for photo.jpg, which gives the kind rows a second kind folder.
        QCOMPARE(result.moves.size(), items + 1);
        // Compares sources, targets and order, so a number chosen differently in either call shows
        // up.
        QCOMPARE(plan.moves, result.moves);
    }

    // With the desktop as its own archive root, the plan gives a reason and lists no moves,
    // although a.txt is waiting there.
    void planSaysWhyTheArchiveCannotTakeATidy() {
        writeFile(m_desktop + QStringLiteral("/a.txt"));
        TidyOptions onTheDesktop = options();
        onTheDesktop.archiveRoot = m_desktop;
        const TidyPlan plan = Tidier::plan(onTheDesktop, december3());
        QVERIFY(!plan.problem.isEmpty());
        QVERIFY(plan.moves.isEmpty());
    }

    // Each row lists the names already on the desktop, the name asked for and the name that should
    // come back.
    void uniqueURL_data() {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{} << QStringLiteral("notes.txt") << QStringLiteral("notes.txt");
        QTest::newRow("taken once") << QStringList{QStringLiteral("notes.txt")} << QStringLiteral("notes.txt")
                                    << QStringLiteral("notes 2.txt");
        QTest::newRow("taken twice") << QStringList{QStringLiteral("notes.txt"),
                                                    QStringLiteral("notes 2.txt")}
                                     << QStringLiteral("notes.txt") << QStringLiteral("notes 3.txt");
        QTest::newRow("no extension") << QStringList{QStringLiteral("Project")} << QStringLiteral("Project")
                                      << QStringLiteral("Project 2");
        // The number goes before the last dot: archive.tar.gz splits into archive.tar and gz,
        // which gives archive.tar 2.gz.
        QTest::newRow("last dot only")
            << QStringList{QStringLiteral("archive.tar.gz")} << QStringLiteral("archive.tar.gz")
            << QStringLiteral("archive.tar 2.gz");
        QTest::newRow("empty extension, no dot after the number")
            << QStringList{QStringLiteral("a.")} << QStringLiteral("a.") << QStringLiteral("a 2");
        QTest::newRow("leading dot is no extension")
            << QStringList{QStringLiteral(".profile")} << QStringLiteral(".profile")
            << QStringLiteral(".profile 2");
    }
    void uniqueURL() {
        QFETCH(QStringList, taken);
        QFETCH(QString, wanted);
        QFETCH(QString, expected);
        for (const QString& name : taken)
            writeFile(m_desktop + QLatin1Char('/') + name);
        // The answer depends on what is on disk, which is why the taken names are written as real
        // files first.
        QCOMPARE(Tidier::uniqueURL(m_desktop + QLatin1Char('/') + wanted),
                 m_desktop + QLatin1Char('/') + expected);
    }

    // A name ending in a dot is numbered without it, and the undo still puts it back as it was.
    void nameEndingInADotRoundTrips() {
        writeFile(m_desktop + QStringLiteral("/a."), "first");
        Tidier::run(options(false), false, december3());
        writeFile(m_desktop + QStringLiteral("/a."), "second");
        // The first a. was archived under its own name, so this one finds it taken and becomes a
        // 2, without the dot.
        const TidyResult second = Tidier::run(options(false), false, december3());
        QCOMPARE(second.moves.size(), 1);
        QCOMPARE(second.moves.first().to, dayFolder() + QStringLiteral("/a 2"));
        // UndoCounts holds the items put back, then those that failed. Only the second tidy is
        // undone, so the first a. has to stay in the archive.
        QCOMPARE(Tidier::undo(second), (Tidier::UndoCounts{1, 0}));
        QCOMPARE(readFile(m_desktop + QStringLiteral("/a.")), QByteArray("second"));
        QCOMPARE(readFile(dayFolder() + QStringLiteral("/a.")), QByteArray("first"));
    }

    // A check that follows links would call this name free, since the target does not exist, and
    // an item could then be put over the link.
    void uniqueURLCountsADanglingLinkAsTaken() {
        QVERIFY(QFile::link(QStringLiteral("/nonexistent/target"), m_desktop + QStringLiteral("/link")));
        QCOMPARE(Tidier::uniqueURL(m_desktop + QStringLiteral("/link")),
                 m_desktop + QStringLiteral("/link 2"));
    }

    void undoRightAfterRestoresAndCleansUp_data() {
        QTest::addColumn<Grouping>("grouping");
        QTest::addColumn<bool>("byKind");
        QTest::newRow("day, kind folders") << Grouping::day << true;
        QTest::newRow("week") << Grouping::week << false;
        QTest::newRow("month") << Grouping::month << false;
    }
    // Covers a file, a folder with contents and a dangling link. Each is one move, so the folder
    // travels whole and the link is moved itself, not its target.
    void undoRightAfterRestoresAndCleansUp() {
        QFETCH(Grouping, grouping);
        QFETCH(bool, byKind);
        writeFile(m_desktop + QStringLiteral("/photo.jpg"), "jpg");
        QDir().mkpath(m_desktop + QStringLiteral("/Project/inner"));
        QVERIFY(QFile::link(QStringLiteral("dangling target"), m_desktop + QStringLiteral("/dangling")));
        TidyOptions o = options(byKind);
        o.grouping = grouping;
        const TidyResult result = Tidier::run(o, false, december3());
        QCOMPARE(result.moves.size(), 3);

        QCOMPARE(Tidier::undo(result), (Tidier::UndoCounts{3, 0}));
        QCOMPARE(readFile(m_desktop + QStringLiteral("/photo.jpg")), QByteArray("jpg"));
        QVERIFY(QFileInfo(m_desktop + QStringLiteral("/Project/inner")).isDir());
        // symLinkTarget() returns an absolute path, so only the ending can be compared with the
        // relative target given above.
        QCOMPARE(QFileInfo(m_desktop + QStringLiteral("/dangling"))
                     .symLinkTarget()
                     .endsWith(QStringLiteral("dangling target")),
                 true);
        // Hidden and System make the check strict: without them Qt leaves out dot files and
        // dangling links, and a folder still holding one would pass as empty.
        QVERIFY2(
            QDir(m_archive).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            "the dated, month and year folders should be gone");
        QVERIFY2(exists(m_archive), "the archive root stays");
    }

    // The old name is occupied again when the undo runs. The returning item is numbered as notes
    // 2.txt and still counts as put back, while the newcomer keeps its name and contents.
    void undoNeverReplacesWhatArrivedSince() {
        writeFile(m_desktop + QStringLiteral("/notes.txt"), "archived");
        const TidyResult result = Tidier::run(options(), false, december3());
        writeFile(m_desktop + QStringLiteral("/notes.txt"), "new");
        QCOMPARE(Tidier::undo(result), (Tidier::UndoCounts{1, 0}));
        QCOMPARE(readFile(m_desktop + QStringLiteral("/notes.txt")), QByteArray("new"));
        QCOMPARE(readFile(m_desktop + QStringLiteral("/notes 2.txt")), QByteArray("archived"));
    }

    // Both tidies fill the same day folder. Undoing the second must leave it, as a.txt is still
    // inside; undoing the first empties it, and only then does it go.
    void twoTidiesUndoneNewestFirst() {
        writeFile(m_desktop + QStringLiteral("/a.txt"));
        const TidyResult first = Tidier::run(options(false), false, december3());
        writeFile(m_desktop + QStringLiteral("/b.txt"));
        const TidyResult second = Tidier::run(options(false), false, december3());
        QCOMPARE(Tidier::undo(second), (Tidier::UndoCounts{1, 0}));
        QVERIFY2(exists(dayFolder() + QStringLiteral("/a.txt")), "the first tidy's folder stays");
        QCOMPARE(Tidier::undo(first), (Tidier::UndoCounts{1, 0}));
        QVERIFY(!exists(dayFolder()));
    }

    // One archived item is deleted before the undo, giving one put back and one failed. The
    // failure does not stop b.txt from returning, and the file added later keeps the folder from
    // being removed.
    void itemsGoneSinceCountAsFailed() {
        writeFile(m_desktop + QStringLiteral("/a.txt"));
        writeFile(m_desktop + QStringLiteral("/b.txt"));
        const TidyResult result = Tidier::run(options(false), false, december3());
        QVERIFY(QFile::remove(dayFolder() + QStringLiteral("/a.txt")));
        writeFile(dayFolder() + QStringLiteral("/added later.txt"));
        QCOMPARE(Tidier::undo(result), (Tidier::UndoCounts{1, 1}));
        QVERIFY(exists(m_desktop + QStringLiteral("/b.txt")));
        QVERIFY2(exists(dayFolder() + QStringLiteral("/added later.txt")), "what the user added stays");
    }

    // A folder left with nothing but .DS_Store counts as empty, so that file goes along with it.
    void folderWithOnlyViewSettingsIsRemoved() {
        writeFile(m_desktop + QStringLiteral("/a.txt"));
        const TidyResult result = Tidier::run(options(false), false, december3());
        writeFile(dayFolder() + QStringLiteral("/.DS_Store"));
        Tidier::undo(result);
        QVERIFY(!exists(dayFolder()));
    }

    // A hidden file counts as content, and so does an empty subfolder: in both cases the folder
    // stays as it is.
    void removeIfEmptyIsNeverRecursive() {
        const QString folder = m_dir->path() + QStringLiteral("/folder");
        writeFile(folder + QStringLiteral("/.hidden"));
        Tidier::removeIfEmpty(folder);
        QVERIFY(exists(folder + QStringLiteral("/.hidden")));
        QDir().mkpath(folder + QStringLiteral("2/sub"));
        Tidier::removeIfEmpty(folder + QStringLiteral("2"));
        QVERIFY(exists(folder + QStringLiteral("2/sub")));
        Tidier::removeIfEmpty(m_dir->path() + QStringLiteral("/missing")); // nothing to do, no failure
    }

    // Undo removes empty folders only inside the record's root, never the root; a record
    // without a root (an older one) clears only the folders that held its items.
    void undoClearsOnlyInsideTheRoot_data() {
        QTest::addColumn<QString>("folder"); // "$A" the archive root, "$E" a folder elsewhere
        QTest::addColumn<bool>("withRoot");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("remaining"); // empty folders still there afterwards
        // With a root, the clearing climbs from Documents through day and month to 2026 and stops
        // at the archive root, which stays though it is now empty.
        QTest::newRow("inside the root")
            << QStringLiteral("$A/2026/202612-Dec/day") << true << QStringList{QStringLiteral("$A/2026")}
            << QStringList{QStringLiteral("$A")};
        // The record's folder lies outside its root, so even the Documents folder that held the
        // item stays behind, empty.
        QTest::newRow("folder outside the root")
            << QStringLiteral("$E/2026/202612-Dec/day") << true << QStringList{}
            << QStringList{QStringLiteral("$E/2026/202612-Dec/day/Documents")};
        // Without a root there is no known limit for climbing: the month folder goes, but the year
        // folder above it stays.
        QTest::newRow("no root, month grouping")
            << QStringLiteral("$A/2026/202612-Dec") << false
            << QStringList{QStringLiteral("$A/2026/202612-Dec")} << QStringList{QStringLiteral("$A/2026")};
    }
    void undoClearsOnlyInsideTheRoot() {
        QFETCH(QString, folder);
        QFETCH(bool, withRoot);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, remaining);
        // Takes its path by value because replace() changes the string it is called on. The rows
        // need placeholders since the temporary paths are not fixed when the data is set up.
        const auto place = [&](QString path) {
            return path.replace(QStringLiteral("$A"), m_archive)
                .replace(QStringLiteral("$E"), m_dir->path() + QStringLiteral("/Elsewhere"));
        };
        // The record is filled in by hand, since a run would not yield a folder outside its own
        // root.
        TidyResult result;
        result.date = december3();
        result.folder = place(folder);
        if (withRoot)
            result.root = m_archive;
        result.moves = {
            {m_desktop + QStringLiteral("/a.txt"), result.folder + QStringLiteral("/Documents/a.txt")}};
        writeFile(result.moves.first().to);
        QCOMPARE(Tidier::undo(result), (Tidier::UndoCounts{1, 0}));
        QCOMPARE(readFile(m_desktop + QStringLiteral("/a.txt")), QByteArray("x"));
        for (const QString& removed : gone)
            QVERIFY2(!exists(place(removed)), qPrintable(place(removed)));
        // A remaining folder must also be empty: one that still held something would stay anyway
        // and prove nothing about the limit.
        for (const QString& kept : remaining)
            QVERIFY2(exists(place(kept)) && QDir(place(kept)).isEmpty(), qPrintable(place(kept)));
    }

    // A plain file at the archive's path keeps any folder from being made below it. Every item is
    // then listed in failures, by name and not by path, and stays on the desktop.
    void archiveThatCannotBeCreatedFailsEveryItem() {
        writeFile(m_archive, "a file where the archive should be");
        writeFile(m_desktop + QStringLiteral("/a.txt"));
        writeFile(m_desktop + QStringLiteral("/b.txt"));
        // Expected warnings have to be announced before the run that prints them. Qt Test also
        // fails the test if one of them never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Sorvanel: could not move a.txt: .+")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Sorvanel: could not move b.txt: .+")));
        const TidyResult result = Tidier::run(options(), false, december3());
        QVERIFY(result.moves.isEmpty());
        QCOMPARE(result.failures, (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
        QVERIFY(exists(m_desktop + QStringLiteral("/a.txt")));
    }

    void awkwardNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("spaces") << QStringLiteral("  my  notes .txt");
        QTest::newRow("non-ASCII") << QStringLiteral("R\u00e9sum\u00e9 \u65e5\u672c.txt");
        QTest::newRow("newline") << QStringLiteral("two\nlines.txt");
        QTest::newRow("leading dash") << QStringLiteral("-rf");
        // 251 letters and the four bytes of .txt make 255, the longest file name common Linux file
        // systems accept.
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('n')) + QStringLiteral(".txt");
    }
    void awkwardNames() {
        QFETCH(QString, name);
        writeFile(m_desktop + QLatin1Char('/') + name, "content");
        const TidyResult result = Tidier::run(options(false), false, december3());
        QCOMPARE(result.moves.size(), 1);
        // Nothing in the day folder has the same name, so the item must arrive with its name
        // unchanged, spaces and newline included.
        QCOMPARE(lastComponent(result.moves.first().to), name);
        QCOMPARE(Tidier::undo(result), (Tidier::UndoCounts{1, 0}));
        QCOMPARE(readFile(m_desktop + QLatin1Char('/') + name), QByteArray("content"));
    }

    // Names are bytes: whatever a name holds, a tidy moves that item and no other, the
    // record (stored and journalled) names it exactly, and undo brings it back under the
    // same bytes. "dir:" makes a folder; `archived` names are already in the dated folder.
    void namesKeepTheirBytes_data() {
        // Names are given as bytes because several are not valid UTF-8 and have no ordinary
        // QString form.
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::addColumn<QList<QByteArray>>("archived");
        QTest::addColumn<bool>("acrossFileSystems");
        const QByteArray long255 = QByteArray(251, 'n') + ".txt";
        const QByteArray accents = QByteArray("\xc3\xa9").repeated(125) + ".txt"; // 254 bytes
        const QByteArray raw255 = QByteArray(251, '\xff') + ".txt";
        // Each case runs twice: within one file system, where a rename is enough, and across two,
        // where a rename fails and the contents must be copied.
        for (const bool across : {false, true}) {
            const char* where = across ? " (across file systems)" : "";
            QTest::addRow("Latin-1%s", where)
                << QList<QByteArray>{"caf\xe9.txt"} << QList<QByteArray>{} << across;
            // The byte fe is shown as U+FFFD, and the folder's name is exactly that character in
            // UTF-8. The two look alike, so code going by the shown name could take one for the
            // other.
            QTest::addRow("invalid byte beside its look-alike%s", where)
                << QList<QByteArray>{"\xfe", "dir:\xef\xbf\xbd"} << QList<QByteArray>{} << across;
            // The same visible name, once with a single accented letter and once with e and a
            // combining accent. Neither may be normalised into the other.
            QTest::addRow("precomposed and decomposed%s", where)
                << QList<QByteArray>{"caf\xc3\xa9.txt", "cafe\xcc\x81.txt"} << QList<QByteArray>{} << across;
            QTest::addRow("overlong and surrogate bytes%s", where)
                << QList<QByteArray>{"\xc0\xaf.txt", "\xed\xa0\x80.txt", "\xf0\x9f\x98\x80\xdc.txt"}
                << QList<QByteArray>{} << across;
            // Adding " 2" to a 255-byte name would make 257, so the stem has to be shortened to
            // leave room for the number.
            QTest::addRow("255 bytes, already archived%s", where)
                << QList<QByteArray>{long255} << QList<QByteArray>{long255} << across;
            // Each accented letter takes two bytes: 125 of them and .txt make 254, and " 2" would
            // bring that to 256. Dropping just one byte would split a letter.
            QTest::addRow("254 bytes of accents, already archived%s", where)
                << QList<QByteArray>{accents} << QList<QByteArray>{accents} << across;
            // The shortened name is taken as well: 249 bytes and " 2.txt" make 255 again, so the
            // numbering has to go past 2 and still fit.
            QTest::addRow("255 invalid bytes, already archived%s", where)
                << QList<QByteArray>{raw255} << QList<QByteArray>{raw255, raw255.left(249) + " 2.txt"}
                << across;
        }
    }
    void namesKeepTheirBytes() {
        QFETCH(QList<QByteArray>, names);
        QFETCH(QList<QByteArray>, archived);
        QFETCH(bool, acrossFileSystems);
        // On Linux /dev/shm is normally a mount of its own in memory, so a move from there to the
        // archive crosses file systems. It is made for every row but used only by those that ask
        // for it.
        QTemporaryDir shm(QStringLiteral("/dev/shm/sorvanel-names-XXXXXX"));
        QVERIFY(shm.isValid());
        // A failed check returns early, so the removal is tied to leaving the scope. Declared
        // after shm, it runs while shm still exists.
        const auto removeShm =
            qScopeGuard([&] { std::filesystem::remove_all(QFile::encodeName(shm.path()).toStdString()); });
        m_desktop = acrossFileSystems ? shm.path() : m_desktop;
        const QByteArray desktop = QFile::encodeName(m_desktop);
        const QByteArray dated = QFile::encodeName(dayFolder());
        QVERIFY(QDir().mkpath(dayFolder()));
        // Every file contains its own name and a word for its origin, so a swapped or replaced
        // item shows in its contents.
        for (const QByteArray& name : archived)
            QVERIFY(writeBytes(dated + '/' + name, "archived " + name));
        QList<QByteArray> plain;
        // The loop copies each name so that it can cut off the four bytes of "dir:". The list
        // plain stays in step with names, and the checks after the undo rely on equal indexes.
        for (QByteArray name : names) {
            const bool folder = name.startsWith("dir:");
            name = folder ? name.mid(4) : name;
            plain.append(name);
            QVERIFY(folder ? ::mkdir((desktop + '/' + name).constData(), 0755) == 0 &&
                                 writeBytes(desktop + '/' + name + "/inside", "folder " + name)
                           : writeBytes(desktop + '/' + name, "item " + name));
        }
        const QString journal = m_dir->filePath(QStringLiteral("journal"));
        const TidyResult result = Tidier::run(options(false), false, december3(), journal);
        QCOMPARE(result.failures, QStringList());
        QCOMPARE(result.moves.size(), names.size());
        for (const Move& move : result.moves) {
            // Back to bytes, since the limit of 255 counts bytes and not characters, and the item
            // has to be found under its exact name.
            const QByteArray to = FileName::encode(move.to);
            QVERIFY2(Paths::lastComponent(move.to).size() > 0 &&
                         FileName::encode(Paths::lastComponent(move.to)).size() <= 255,
                     to.constData());
            // Asks the system directly for the encoded path; the message is in hex because the
            // bytes may not be printable.
            QVERIFY2(::access(to.constData(), F_OK) == 0, to.toHex().constData());
        }
        QCOMPARE(TidyResultJson::decode(TidyResultJson::encode(result)), std::optional<TidyResult>(result));
        // The journal alone must give the same moves as the returned result, as it would have to
        // if that result were lost.
        const TidyJournal::Recovery recovered = TidyJournal::recover(journal, m_desktop, m_archive);
        QVERIFY(recovered.result);
        QCOMPARE(recovered.result->moves, result.moves);
        // The run's journal is removed here because the undo below is given the same path for its
        // own.
        QVERIFY(TidyJournal::remove(journal, &recovered));
        for (const QByteArray& name : archived)
            QCOMPARE(readBytes(dated + '/' + name), "archived " + name);

        // The undo works from the decoded copy and not from result, which shows that the stored
        // form is enough to find every item.
        const std::optional<TidyResult> stored = TidyResultJson::decode(TidyResultJson::encode(result));
        QCOMPARE(Tidier::undo(*stored, journal), (Tidier::UndoCounts{int(names.size()), 0}));
        for (qsizetype i = 0; i < names.size(); ++i) {
            const bool folder = names.at(i).startsWith("dir:");
            QCOMPARE(readBytes(desktop + '/' + plain.at(i) + (folder ? "/inside" : "")),
                     (folder ? "folder " : "item ") + plain.at(i));
        }
        // Checked a second time, since the undo must not disturb the namesakes that were archived
        // before the tidy either.
        for (const QByteArray& name : archived)
            QCOMPARE(readBytes(dated + '/' + name), "archived " + name);
    }

    // The keep list and the order go by the name as shown, with each invalid byte as U+FFFD.
    void listingShowsInvalidBytesAsReplacement() {
        const QByteArray desktop = QFile::encodeName(m_desktop);
        QVERIFY(writeBytes(desktop + "/caf\xe9.txt", "x") && writeBytes(desktop + "/b.txt", "x"));
        TidyOptions kept = options(false);
        kept.keep = QStringList{QStringLiteral("caf\ufffd.txt")};
        // allItems() gives names and still includes the kept one, whereas candidates() below gives
        // full paths and leaves it out.
        QCOMPARE(Tidier::allItems(kept),
                 (QStringList{QStringLiteral("b.txt"), QStringLiteral("caf\ufffd.txt")}));
        QCOMPARE(Tidier::candidates(kept, december3()), QStringList{m_desktop + QStringLiteral("/b.txt")});
    }

private:
    // Uses system calls so that the name reaches the disk byte for byte, with no conversion
    // through QString. O_EXCL makes an existing name fail, so two test names that the file system
    // treats as one are noticed. A short write counts as failure.
    static bool writeBytes(const QByteArray& path, const QByteArray& content) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool written =
            fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) == content.size();
        // close() stands first so that the file is closed even when the write failed. If the open
        // failed, close(-1) fails too and the result is false.
        return ::close(fd) == 0 && written;
    }
    // Returns "missing" when the file cannot be opened. The contents expected by callers begin
    // with item, folder or archived, so a lost file always fails the comparison.
    static QByteArray readBytes(const QByteArray& path) {
        QFile file;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        // AutoCloseHandle passes the descriptor to the QFile, which closes it when the function
        // returns.
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return "missing";
        return file.readAll();
    }
    // A path without a slash comes back whole: lastIndexOf() gives -1, and adding 1 starts at 0.
    static QString lastComponent(const QString& path) {
        return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    }
};

SORVANEL_TEST_GUILESS_MAIN(RunUndoTest)
#include "tst_RunUndo.moc"
