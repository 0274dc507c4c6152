// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of a tidy: written before each move, read back after the run was cut short
// at any point, settling the moves that were cut between their two halves.

#include "JournalLines.h"
#include "SafeMove.h"
#include "TestSupport.h"
#include "Tidier.h"
#include "TidyJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::exists;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// First argument that turns this binary into a single journalled tidy instead of the test program.
// liveJournalIsLeftToItsRun passes it, then the desktop, the archive and the journal path, and
// main acts on it only with exactly those arguments.
constexpr char childFlag[] = "--journalled-run";

// One fixed moment for both Tidier::run and the hand-made records, so that the dated folder a test
// computes is the one a run files into, whatever day the tests are run.
QDateTime december3() {
    return QDateTime(QDate(2026, 12, 3), QTime(10, 30, 15, 250), QTimeZone::systemTimeZone());
}

// Copies a file or a whole folder as a move across file systems would leave it, mode included,
// with symbolic links copied as links. Nothing may be at `to` yet and its parent must exist: the
// call does not overwrite and does not make missing parents.
bool copyTree(const QString& from, const QString& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code overload reports most failures through `error` instead of throwing, so
    // callers can check the result in a QVERIFY.
    fs::copy(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    return !error;
}

// Cuts the last section off the text without looking at the disk: "/a/b.txt" gives "/a", and a
// name without a slash gives an empty string. Any ".." stays in place, which the "climbing out"
// case of refusesJournalsThatReachOutside relies on.
QString parentOf(const QString& path) {
    return path.section(QLatin1Char('/'), 0, -2);
}

// Hidden and System are needed to see dot files, dangling links and pipes, so that a leftover of
// any of these kinds shows up in a comparison. A missing folder gives an empty list too, just as
// an empty one does.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// How a move was left when the run stopped.
enum class State {
    moved,        // the item is at `to` only
    notStarted,   // the item is at `from` only
    vanished,     // at neither place
    linkedTwice,  // one file under both names
    copied,       // a complete copy at `to`, the original still at `from`
    copiedPartly, // a complete copy of a folder, its original partly removed
    copyDiffers,  // a copy and an original that are not the same
    modeDiffers,  // the same content, another mode
    copyLacks,    // a folder copy without one of the original's files
    placeholder,  // an empty folder at `to`, made to receive a rename that never came
};

} // namespace
// Lets the enum travel through the QtTest data table of settlesEachMove. The macro specialises a
// Qt template, so it has to stand at global scope, after the anonymous namespace has closed.
Q_DECLARE_METATYPE(State)

class TidyJournalTest : public QObject {
    Q_OBJECT

private:
    // Two roots that are meant to be on different file systems: a move from one to the other
    // cannot be a plain rename and has to copy, while a move inside m_disk can be a rename. Both
    // are new for each test.
    QTemporaryDir* m_disk = nullptr;
    QTemporaryDir* m_shm = nullptr;
    // Only a path: init makes neither the file nor the folders above it, so a test can also check
    // that no journal came into being.
    QString m_journal;

    // The archive every record and journal of these tests belongs to.
    QString archiveRoot() const { return m_disk->filePath(QStringLiteral("Archive")); }

    // The record a run on december3 would start with, its list of moves still empty. The folder is
    // three levels below the archive, as in "2026/202612-Dec/2026 December 03".
    TidyResult runRecord(const QString& archive) const {
        TidyResult run;
        run.date = december3();
        run.root = archive;
        run.folder = archive + QLatin1Char('/') + Tidier::path(december3(), Grouping::day);
        return run;
    }

    // Leaves a journal as an interrupted run would, without moving anything: the state of the
    // files is up to the test. The writer is gone when this returns, and that matters, because a
    // journal still held by its writer makes TidyJournal::recover answer busy.
    void writeJournal(const TidyResult& run, const QList<Move>& moves) const {
        TidyJournal::Writer writer(m_journal, run);
        for (const Move& move : moves)
            writer.add(move.from, move.to);
        writer.commit();
    }

    // A folder with a file, a hidden file, a symbolic link and a folder inside.
    static bool makeFolderItem(const QString& path) {
        // Makes exactly four entries at the top level, a count that the placeholder case checks.
        // The link target is relative, so in a copy of the folder the link points at the copy's
        // own a.txt and not back at the original.
        return writeFile(path + QStringLiteral("/a.txt"), "a") &&
               writeFile(path + QStringLiteral("/.hidden"), "h") &&
               writeFile(path + QStringLiteral("/Inner/b.txt"), "b") &&
               QFile::link(QStringLiteral("a.txt"), path + QStringLiteral("/link"));
    }

private Q_SLOTS:
    // QtTest calls this before each test function and each data row, so no row sees files or a
    // journal left by another.
    void init() {
        m_disk = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/sorvanel-journal-XXXXXX"));
        m_shm = new QTemporaryDir(QStringLiteral("/dev/shm/sorvanel-journal-XXXXXX"));
        // Without a usable /dev/shm the tests stop here, rather than go on with cases that need a
        // second file system.
        QVERIFY(m_disk->isValid() && m_shm->isValid());
        m_journal = m_disk->filePath(QStringLiteral("state/Sorvanel/tidy-journal"));
    }

    // Destroying a QTemporaryDir also removes its folder with all its content, so this has to come
    // after the last look at the files.
    void cleanup() {
        delete m_disk;
        delete m_shm;
    }

    // Stands for a run that was cut after its last move but before its caller removed the journal.
    // Each item is then at its target only, so the recovery should count all of them and arrive at
    // the record the run itself returned.
    void finishedRunReadsBackAsItsResult() {
        const QString desktop = m_disk->filePath(QStringLiteral("Desktop"));
        const QString archive = m_disk->filePath(QStringLiteral("Archive"));
        // Names that need escaping must survive the line format.
        const QStringList names = {QStringLiteral("plain.txt"), QStringLiteral("quote \" and \\ back.txt"),
                                   QStringLiteral("line\nbreak.jpg"),
                                   QStringLiteral("tab\tand \u00e9\u00e8 \U0001F600.pdf"),
                                   QStringLiteral("Folder")};
        // "Folder" gets a file inside it and so becomes a folder item; the other names become
        // plain files.
        for (const QString& name : names)
            QVERIFY(writeFile(desktop + QLatin1Char('/') + name +
                              (name == QLatin1String("Folder") ? QStringLiteral("/in.txt") : QString())));
        TidyOptions options;
        options.source = desktop;
        options.archiveRoot = archive;
        options.sortByKind = true;
        const TidyResult result = Tidier::run(options, true, december3(), m_journal);
        QCOMPARE(result.moves.size(), names.size());

        const TidyJournal::Recovery recovered = TidyJournal::recover(m_journal, desktop, archiveRoot());
        // The journal has lines for the run and its moves but none for items that failed, so the
        // record is compared with its failures emptied.
        TidyResult expected = result;
        expected.failures.clear();
        QVERIFY(recovered.result);
        QCOMPARE(*recovered.result, expected);
        QCOMPARE(recovered.notDone, 0);
        QVERIFY2(exists(m_journal), "recovering leaves the journal to its caller");
        // `recovered` keeps its hold on the journal while it is alive. A removal that does not
        // show that hold is refused, and the same call with it succeeds, so a caller can store the
        // result before the journal goes.
        QVERIFY2(!TidyJournal::remove(m_journal), "a journal held by its recovery went");
        QVERIFY(TidyJournal::remove(m_journal, &recovered));
        QVERIFY(!exists(m_journal));
    }

    // Three quiet cases in turn: a journal path but an empty desktop, an item to move but no
    // journal path, and a recovery where no journal exists, which simply has no result.
    void runsWithoutAJournalOrWithNothingToMoveLeaveNone() {
        TidyOptions options;
        options.source = m_disk->filePath(QStringLiteral("Desktop"));
        options.archiveRoot = m_disk->filePath(QStringLiteral("Archive"));
        // The source has to exist, so that the run finds an empty folder and not a missing one.
        QVERIFY(QDir().mkpath(options.source));
        Tidier::run(options, false, december3(), m_journal);
        QVERIFY2(!exists(m_journal), "a run with nothing to move made a journal");
        QVERIFY(writeFile(options.source + QStringLiteral("/a.txt")));
        Tidier::run(options, false, december3());
        QVERIFY(!exists(m_journal));
        QVERIFY(!TidyJournal::recover(m_journal, options.source, archiveRoot()).result);
    }

    // Moves are planned a few at a time; a name planned for an earlier item is taken
    // for the later ones, as it would be once that item had moved.
    void namesPlannedEarlierCountAsTaken() {
        // Three files compete for two names. "notes 2.txt" is planned first and keeps its name;
        // "notes.txt" then finds its own name taken on disk and "notes 2.txt" taken by the plan,
        // and so becomes "notes 3.txt". If only the disk were asked, both would be planned for
        // "notes 2.txt".
        TidyOptions options;
        options.source = m_disk->filePath(QStringLiteral("Desktop"));
        options.archiveRoot = m_disk->filePath(QStringLiteral("Archive"));
        const QString documents = options.archiveRoot + QLatin1Char('/') +
                                  Tidier::path(december3(), Grouping::day) + QStringLiteral("/Documents");
        QVERIFY(writeFile(documents + QStringLiteral("/notes.txt"), "archived"));
        QVERIFY(writeFile(options.source + QStringLiteral("/notes.txt"), "plain") &&
                writeFile(options.source + QStringLiteral("/notes 2.txt"), "second"));
        options.sortByKind = true;
        const TidyResult result = Tidier::run(options, false, december3(), m_journal);
        QCOMPARE(result.failures, QStringList());
        // The contents tell which file got which name; checking the names alone would not show a
        // swap or an overwrite.
        QCOMPARE(readFile(documents + QStringLiteral("/notes.txt")), QByteArray("archived"));
        QCOMPARE(readFile(documents + QStringLiteral("/notes 2.txt")), QByteArray("second"));
        QCOMPARE(readFile(documents + QStringLiteral("/notes 3.txt")), QByteArray("plain"));
    }

    // The journal is a safeguard and not a condition for tidying: if it cannot be written, the run
    // warns and still moves the items. A journal held by another tidy is the opposite case, where
    // nothing is moved; see heldJournalIsLeftAlone.
    void unwritableJournalLetsTheRunGoOn() {
        TidyOptions options;
        options.source = m_disk->filePath(QStringLiteral("Desktop"));
        options.archiveRoot = m_disk->filePath(QStringLiteral("Archive"));
        QVERIFY(writeFile(options.source + QStringLiteral("/a.txt")) &&
                writeFile(options.source + QStringLiteral("/b.txt")));
        // A plain file where the journal's folder would have to be, so that the path below it
        // cannot be created, even by root.
        QVERIFY(writeFile(m_disk->filePath(QStringLiteral("blocked"))));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Sorvanel: could not keep the tidy journal ")));
        // The expected message above is matched first and used up by one warning; any further one
        // fails the test. Two items are moved, so this also checks that the warning comes once and
        // not per move.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const TidyResult result = Tidier::run(options, false, december3(),
                                              m_disk->filePath(QStringLiteral("blocked/tidy-journal")));
        QCOMPARE(result.moves.size(), 2);
    }

    // Each row gives a state on disk, then what the recovery should make of it: whether the move
    // counts as done, and whether something is left at `from` and at `to`. A move is done only if
    // the complete item is at `to`; where that cannot be shown, the original stays.
    void settlesEachMove_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("acrossFileSystems");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("fromLeft");
        QTest::addColumn<bool>("toLeft");
        QTest::newRow("moved") << State::moved << false << true << false << true;
        QTest::newRow("not started") << State::notStarted << false << false << true << false;
        QTest::newRow("vanished") << State::vanished << false << false << false << false;
        QTest::newRow("linked at both names") << State::linkedTwice << false << true << false << true;
        // The empty folder holds nothing of the item, so it goes and the original stays.
        QTest::newRow("folder placeholder") << State::placeholder << false << false << true << false;
        QTest::newRow("file copied, original left") << State::copied << true << true << false << true;
        // What is left of the original is all in the copy, so the rest of the original can go. The
        // last row is the reverse: there the original has a file that the copy lacks, and removing
        // it would lose that file.
        QTest::newRow("folder copied, original partly removed")
            << State::copiedPartly << true << true << false << true;
        // Both are kept here, because neither can be shown to be a mere leftover of the other.
        QTest::newRow("copy differs") << State::copyDiffers << true << false << true << true;
        QTest::newRow("mode differs") << State::modeDiffers << true << false << true << true;
        QTest::newRow("folder copy lacks a file") << State::copyLacks << true << false << true << true;
    }

    // Builds the row's state by hand, journals its single move, recovers, and then checks the
    // counts as well as the files. The state has to be complete before the recovery, which changes
    // the disk.
    void settlesEachMove() {
        QFETCH(State, state);
        QFETCH(bool, acrossFileSystems);
        QFETCH(bool, done);
        QFETCH(bool, fromLeft);
        QFETCH(bool, toLeft);

        // The archive is on m_disk in all rows, so the place of the desktop alone decides whether
        // the move crosses file systems.
        const QString desktop = (acrossFileSystems ? m_shm : m_disk)->filePath(QStringLiteral("Desktop"));
        const QString archive = m_disk->filePath(QStringLiteral("Archive"));
        const TidyResult run = runRecord(archive);
        const bool folder =
            state == State::copiedPartly || state == State::copyLacks || state == State::placeholder;
        const Move move{desktop + (folder ? QStringLiteral("/Project") : QStringLiteral("/notes.txt")),
                        run.folder + (folder ? QStringLiteral("/Folders/Project")
                                             : QStringLiteral("/Documents/notes.txt"))};
        // Both parents are made even where nothing is put in them. In rows such as "not started"
        // this leaves empty archive folders, which the last check expects to be cleared away.
        QVERIFY(QDir().mkpath(desktop) && QDir().mkpath(parentOf(move.to)));
        const QByteArray from = QFile::encodeName(move.from);
        const QByteArray to = QFile::encodeName(move.to);
        switch (state) {
        case State::moved:
            QVERIFY(writeFile(move.to, "item"));
            break;
        case State::notStarted:
            QVERIFY(writeFile(move.from, "item"));
            break;
        case State::vanished:
            break;
        case State::linkedTwice:
            // A hard link makes both names the same file, so taking away `from` loses nothing.
            QVERIFY(writeFile(move.from, "item") && ::link(from.constData(), to.constData()) == 0);
            break;
        case State::copied:
            // The copy takes over the mode 0640 set on the original. Content and mode have to
            // agree for the original to be removed, as the "mode differs" row shows from the other
            // side.
            QVERIFY(writeFile(move.from, "item") && ::chmod(from.constData(), 0640) == 0 &&
                    copyTree(move.from, move.to));
            break;
        case State::copiedPartly:
            QVERIFY(makeFolderItem(move.from) && copyTree(move.from, move.to));
            // Leaves .hidden and the link, which now dangles, in the original. The comparison
            // therefore has to accept an original with fewer entries than the copy, and has to
            // look at the link itself rather than at what it points to.
            QVERIFY(QFile::remove(move.from + QStringLiteral("/a.txt")) &&
                    QDir(move.from + QStringLiteral("/Inner")).removeRecursively());
            break;
        case State::copyDiffers:
            // The two have the same length and differ in the last byte only, so comparing sizes,
            // or just the beginning, would wrongly take them for equal.
            QVERIFY(writeFile(move.from, "item") && writeFile(move.to, "itex"));
            break;
        case State::modeDiffers:
            // Both modes are set explicitly, so the difference does not depend on the umask the
            // tests are run with.
            QVERIFY(writeFile(move.from, "item") && copyTree(move.from, move.to) &&
                    ::chmod(to.constData(), 0600) == 0 && ::chmod(from.constData(), 0644) == 0);
            break;
        case State::copyLacks:
            QVERIFY(makeFolderItem(move.from) && copyTree(move.from, move.to));
            // Only a file one level down is missing; the top levels of both folders still list the
            // same names. A comparison that does not go into Inner would miss it.
            QVERIFY(QFile::remove(move.to + QStringLiteral("/Inner/b.txt")));
            break;
        case State::placeholder:
            // The original is still complete and the target is an empty folder.
            QVERIFY(makeFolderItem(move.from) && QDir().mkdir(move.to));
            break;
        }
        // Read before the recovery, so that a copy it had altered or replaced would show below.
        const QByteArray toBefore = readFile(move.to);
        writeJournal(run, {move});
        // Only the rows that keep both items warn. QtTest fails a test whose announced message
        // does not arrive, so this checks that the warning is given, not merely that it is
        // tolerated.
        if (!done && acrossFileSystems)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sorvanel: kept both ")));

        const TidyJournal::Recovery recovered = TidyJournal::recover(m_journal, desktop, archiveRoot());
        QVERIFY(recovered.result);
        QCOMPARE(recovered.result->moves, done ? QList<Move>{move} : QList<Move>{});
        QCOMPARE(recovered.notDone, done ? 0 : 1);
        QCOMPARE(exists(move.from), fromLeft);
        QCOMPARE(exists(move.to), toLeft);
        if (toLeft)
            QCOMPARE(readFile(move.to), toBefore);
        // The copy must still have what the original had already lost. symLinkTarget answers with
        // an absolute path, so the relative "a.txt" reads back as a path inside the copy.
        if (state == State::copiedPartly) {
            QCOMPARE(readFile(move.to + QStringLiteral("/Inner/b.txt")), QByteArray("b"));
            QCOMPARE(QFile::symLinkTarget(move.to + QStringLiteral("/link")),
                     move.to + QStringLiteral("/a.txt"));
        }
        // The four are a.txt, .hidden, Inner and link: clearing the placeholder must not touch the
        // original.
        if (state == State::placeholder)
            QCOMPARE(entries(move.from).size(), 4);
        // A folder that only ever waited for a move that never came goes, up to the root.
        if (!toLeft && !done)
            QCOMPARE(entries(archive), QStringList());
    }

    // An archive folder replaced by a link before the recovery: nothing is settled through
    // it, not even a copy there identical to its original (which would go, leaving the item
    // only outside the archive).
    void leavesWhatALinkReachesAsFound() {
        const TidyResult run = runRecord(archiveRoot());
        const QString outside = m_disk->filePath(QStringLiteral("Outside"));
        const QString from = m_shm->filePath(QStringLiteral("photo.jpg"));
        // Both files have the same content, so without the link in between this would be the "file
        // copied, original left" case, where the original is removed.
        QVERIFY(writeFile(from, "photo") && writeFile(outside + QStringLiteral("/photo.jpg"), "photo"));
        // The dated folder is real and only its Images is a link, so the target's path looks like
        // that of any other move; the link shows only when the folders on the way are examined on
        // disk.
        QVERIFY(QDir().mkpath(run.folder) && QFile::link(outside, run.folder + QStringLiteral("/Images")));
        writeJournal(run, {{from, run.folder + QStringLiteral("/Images/photo.jpg")}});

        const TidyJournal::Recovery recovered = TidyJournal::recover(m_journal, m_shm->path(), archiveRoot());
        QVERIFY(recovered.result);
        QCOMPARE(recovered.result->moves, QList<Move>{});
        // The move is reported as not done, although a file with the right content can be reached
        // under its target name.
        QCOMPARE(recovered.notDone, 1);
        QCOMPARE(readFile(from), QByteArray("photo"));
        QCOMPARE(readFile(outside + QStringLiteral("/photo.jpg")), QByteArray("photo"));
        QVERIFY(TidyJournal::remove(m_journal, &recovered));
    }

    // A copy is made under a name with SafeMove::partialPrefix beside its target, so a cut may
    // leave it there. The journalled move points into Images, and the recovery clears both
    // leftovers from that folder: one file and one folder.
    void removesPartialCopies() {
        const TidyResult run = runRecord(m_disk->filePath(QStringLiteral("Archive")));
        const QString images = run.folder + QStringLiteral("/Images");
        const QString partial = images + QLatin1Char('/') + QLatin1String(SafeMove::partialPrefix);
        QVERIFY(writeFile(partial + QStringLiteral("4242-7"), "half"));
        // Mode 0500 takes away write permission on the folder. Except for root, its entries cannot
        // be deleted until it is made writable again, so a plain recursive removal would leave it
        // behind.
        QVERIFY(makeFolderItem(partial + QStringLiteral("4242-8")) &&
                ::chmod(QFile::encodeName(partial + QStringLiteral("4242-8")).constData(), 0500) == 0);
        // A neighbour without the prefix. It has to stay, and with it Images is not an empty
        // folder that may be cleared away.
        QVERIFY(writeFile(images + QStringLiteral("/earlier.jpg")));
        const QString from = m_shm->filePath(QStringLiteral("photo.jpg"));
        QVERIFY(writeFile(from));
        writeJournal(run, {{from, images + QStringLiteral("/photo.jpg")}});

        const TidyJournal::Recovery recovered = TidyJournal::recover(m_journal, m_shm->path(), archiveRoot());
        QCOMPARE(recovered.partialsRemoved, 2);
        QCOMPARE(entries(images), QStringList{QStringLiteral("earlier.jpg")});
        // The copy was never completed, so the original is the only whole one and must remain.
        QVERIFY(exists(from));
    }

    // Cut at every byte, as a power cut may: the complete entries count, nothing else does,
    // and a journal that merely stops is no damage.
    void survivesACutAtAnyByte() {
        const TidyResult run = runRecord(m_disk->filePath(QStringLiteral("Archive")));
        QList<Move> moves;
        for (int i = 1; i <= 3; ++i) {
            const Move move{m_disk->filePath(QStringLiteral("Desktop/f%1.txt").arg(i)),
                            run.folder + QStringLiteral("/f%1.txt").arg(i)};
            // The files are at their targets only, so each line that can be read counts as a done
            // move, and repeated recoveries find the same state at every cut.
            QVERIFY(writeFile(move.to));
            moves.append(move);
        }
        writeJournal(run, moves);
        const QByteArray whole = readFile(m_journal);
        // The byte just after the first line's "\n", which is where the moves begin.
        const qsizetype headerEnd = whole.indexOf('\n') + 1;
        // Applies to the whole loop: a journal that was cut short is normal after a power cut and
        // must not cause a warning at any length.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
            // Each pass starts from the first `cut` bytes of the whole text. The recovery is
            // declared inside the loop, so its hold on the journal has ended before the next pass.
            QVERIFY(writeFile(m_journal, whole.left(cut)));
            const TidyJournal::Recovery recovered =
                TidyJournal::recover(m_journal, m_disk->filePath(QStringLiteral("Desktop")), archiveRoot());
            // A move's line counts from its closing brace on, with or without its "\n".
            qsizetype expected = 0;
            // Visits the start of each move line and counts those whose "\n" is at or before the
            // cut. With a "\n" at index 200, a cut of 199 has lost the closing brace and does not
            // count, while a cut of 200 keeps it and does. The loop ends only because the journal
            // ends in "\n"; otherwise indexOf would give -1 and `at` would start again from 0.
            for (qsizetype at = headerEnd; at < whole.size(); at = whole.indexOf('\n', at) + 1)
                expected += whole.indexOf('\n', at) <= cut;
            const qsizetype counted = recovered.result ? recovered.result->moves.size() : 0;
            QVERIFY2(counted == expected, qPrintable(QStringLiteral("cut at byte %1: %2 moves instead of %3")
                                                         .arg(cut)
                                                         .arg(counted)
                                                         .arg(expected)));
            QVERIFY2(recovered.keptAside.isEmpty(),
                     qPrintable(QStringLiteral("cut at byte %1 kept aside").arg(cut)));
            // The first line follows the same rule: its closing brace is enough, hence the -1.
            // Below that there is no run to report, and an empty journal belongs here too.
            QCOMPARE(bool(recovered.result), cut >= headerEnd - 1);
        }
    }

    // The journal has five lines, the run at 0 and four moves at 1 to 4. Damage at one of the
    // moves leaves three to count; marker 5 is past the end, so that damage is added as a sixth
    // line and all four moves count.
    void keepsAsideWhatItCannotReadWhole_data() {
        QTest::addColumn<QByteArray>("damage"); // what replaces the marker line
        QTest::addColumn<int>("marker");        // which line: 0 is the run
        QTest::addColumn<int>("counted");
        QTest::newRow("garbage between moves") << QByteArray("\x01\xff{not json\n") << 2 << 3;
        QTest::newRow("a move without its target") << QByteArray("{\"from\":\"/x\"}\n") << 1 << 3;
        QTest::newRow("zeros in place of a move") << QByteArray(40, '\0') + '\n' << 3 << 3;
        // This line ends in "\n" and so was written to its end. That sets it apart from the cut
        // last line in survivesACutAtAnyByte, which is no damage.
        QTest::newRow("garbage in the last move") << QByteArray("{\"from\":12}\n") << 4 << 3;
        QTest::newRow("garbage at the end") << QByteArray("}}}\n") << 5 << 4;
    }

    // Damage costs only the line it is in: the moves before and after it are still settled. The
    // journal itself is renamed rather than left or deleted, so the damaged text can be looked at
    // later.
    void keepsAsideWhatItCannotReadWhole() {
        QFETCH(QByteArray, damage);
        QFETCH(int, marker);
        QFETCH(int, counted);
        const TidyResult run = runRecord(m_disk->filePath(QStringLiteral("Archive")));
        QList<Move> moves;
        for (int i = 1; i <= 4; ++i) {
            const Move move{m_disk->filePath(QStringLiteral("Desktop/f%1.txt").arg(i)),
                            run.folder + QStringLiteral("/Documents/f%1.txt").arg(i)};
            QVERIFY(writeFile(move.to));
            moves.append(move);
        }
        writeJournal(run, moves);
        // The text ends in "\n", so splitting gives an empty piece at the end. It is dropped and
        // each line gets its "\n" back; otherwise the join would add an extra empty line or run
        // the lines together.
        QList<QByteArray> lines = readFile(m_journal).split('\n');
        lines.removeLast();
        for (QByteArray& line : lines)
            line.append('\n');
        if (marker < lines.size())
            lines[marker] = damage;
        else
            lines.append(damage);
        QVERIFY(writeFile(m_journal, lines.join()));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Sorvanel: the tidy journal could not be read whole")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const TidyJournal::Recovery recovered =
            TidyJournal::recover(m_journal, m_disk->filePath(QStringLiteral("Desktop")), archiveRoot());
        // A damaged journal still gives a result as long as its first line can be read.
        QVERIFY(recovered.result);
        QCOMPARE(recovered.result->moves.size(), counted);
        QVERIFY(!exists(m_journal));
        QVERIFY2(recovered.keptAside.startsWith(m_journal + QStringLiteral(".corrupt-")),
                 qPrintable(recovered.keptAside));
        // The file kept aside must match byte for byte, the damage included.
        QCOMPARE(readFile(recovered.keptAside), lines.join());
        QCOMPARE(recovered.result->folder, run.folder);
    }

    // A journal is acted on only when it keeps to what a run writes. Each case puts a
    // hard link of the `from` item at `to`, so that acting on the line would remove `from`.
    void refusesJournalsThatReachOutside_data() {
        // The rows break one rule at a time: an item comes directly from the desktop and goes into
        // the run's dated folder, at most one folder deeper, and that folder lies inside the
        // archive root.
        QTest::addColumn<QString>("from");   // "$D" the desktop, "$H" somewhere else
        QTest::addColumn<QString>("to");     // "$F" the run's dated folder, "$A" the archive root
        QTest::addColumn<QString>("folder"); // the run's folder; empty: the dated folder
        QTest::addColumn<bool>("withRun");   // with its first line
        QTest::addColumn<bool>("undo");
        QTest::newRow("to outside the folder") << "$D/a.txt"
                                               << "$A/a.txt"
                                               << "" << true << false;
        QTest::newRow("to two folders deep") << "$D/a.txt"
                                             << "$F/x/y/a.txt"
                                             << "" << true << false;
        // As text this path starts with the dated folder, so a prefix check alone would accept it.
        // The dated folder is three levels below the archive, so four ".." end beside the archive.
        QTest::newRow("to climbing out") << "$D/a.txt"
                                         << "$F/../../../../a.txt"
                                         << "" << true << false;
        // The target agrees with the folder the record names; it is that folder which is not in
        // the archive.
        QTest::newRow("folder outside the root") << "$D/a.txt"
                                                 << "$H/Dated/a.txt"
                                                 << "$H/Dated" << true << false;
        QTest::newRow("folder is the root") << "$D/a.txt"
                                            << "$A/a.txt"
                                            << "$A" << true << false;
        QTest::newRow("from outside the desktop") << "$H/key"
                                                  << "$F/key"
                                                  << "" << true << false;
        // A run takes the items lying directly on the desktop, so a source inside one of its
        // folders is not something a run writes.
        QTest::newRow("from deeper in the desktop") << "$D/sub/key"
                                                    << "$F/key"
                                                    << "" << true << false;
        QTest::newRow("no first line") << "$D/a.txt"
                                       << "$F/a.txt"
                                       << "" << false << false;
        // In an undo the two sides change places: `from` is in the dated folder and `to` should be
        // on the desktop. Here `to` is somewhere else.
        QTest::newRow("an undo into the archive") << "$F/a.txt"
                                                  << "$H/a.txt"
                                                  << "" << true << true;
    }
    // A record or a journal is acted on only when it is of the archive in use: its own root
    // that folder (also under another name), its folder inside it.
    void actsOnlyOnTheArchiveInUse_data() {
        QTest::addColumn<QString>("root"); // empty: none, as in older records
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("sound");
        // Written out instead of computed, in the shape that a run on 3 December 2026 gives its
        // folder.
        const QString day = QStringLiteral("/2026/202612-Dec/2026 December 03");
        // Root and folder agree with each other here, so the record looks consistent in itself. It
        // is refused because the root is not the archive the caller passes in, and the same goes
        // for "/".
        QTest::newRow("own root the home folder") << "$H"
                                                  << "$H/.ssh" << false;
        QTest::newRow("own root /") << "/"
                                    << "$H/.ssh" << false;
        QTest::newRow("no root, folder outside the archive") << ""
                                                             << "$H/.ssh" << false;
        QTest::newRow("another archive") << "$H/Old" << QStringLiteral("$H/Old") + day << false;
        QTest::newRow("the archive in use") << "$A" << QStringLiteral("$A") + day << true;
        // The link leads to the archive in use, so the roots have to be compared by the folder
        // they reach and not by their spelling.
        QTest::newRow("the archive through a link") << "$L" << QStringLiteral("$L") + day << true;
        QTest::newRow("no root, folder in the archive") << "" << QStringLiteral("$A") + day << true;
    }
    // Puts the same record to Tidier::isSound and, through a journal, to TidyJournal::recover;
    // both have to give the same verdict.
    void actsOnlyOnTheArchiveInUse() {
        QFETCH(QString, root);
        QFETCH(QString, folder);
        QFETCH(bool, sound);
        const QString desktop = m_disk->filePath(QStringLiteral("Desktop"));
        // Takes its argument by value because replace changes the string in place. The markers
        // stand in for folders whose names are only known once init has made them.
        const auto place = [&](QString path) {
            return path.replace(QStringLiteral("$H"), m_disk->filePath(QStringLiteral("Home")))
                .replace(QStringLiteral("$A"), archiveRoot())
                .replace(QStringLiteral("$L"), m_disk->filePath(QStringLiteral("ArchiveLink")));
        };
        QVERIFY(QDir().mkpath(desktop) && QDir().mkpath(archiveRoot()));
        QVERIFY(QFile::link(archiveRoot(), m_disk->filePath(QStringLiteral("ArchiveLink"))));
        TidyResult run;
        run.date = QDateTime(QDate(2026, 12, 3), QTime(10, 30));
        run.folder = place(folder);
        // For an empty column the root stays unset, which is not the same as a root that is an
        // empty string.
        if (!root.isEmpty())
            run.root = place(root);
        const Move move{desktop + QStringLiteral("/id_rsa"), run.folder + QStringLiteral("/id_rsa")};
        run.moves = {move};
        // The file is at its target only, the state of a finished move. An accepted journal
        // therefore counts it and has nothing to change, so the file must come through either
        // verdict untouched.
        QVERIFY(writeFile(move.to, "secret"));
        QCOMPARE(Tidier::isSound(run, desktop, archiveRoot()), sound);

        writeJournal(run, {move});
        if (!sound)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Sorvanel: the tidy journal")));
        const TidyJournal::Recovery recovered = TidyJournal::recover(m_journal, desktop, archiveRoot());
        QCOMPARE(bool(recovered.result), sound);
        QCOMPARE(readFile(move.to), QByteArray("secret"));
        QVERIFY(!exists(move.from));
        // A refused journal must not lead to any clearing or adding in the folder it names.
        if (!sound)
            QCOMPARE(entries(parentOf(move.to)), QStringList{QStringLiteral("id_rsa")});
    }

    // Sets up a move that would be settled by removing `from`, spoils one thing about the journal,
    // and checks that both names still have their content and that the journal was put aside
    // unread by any later run.
    void refusesJournalsThatReachOutside() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, folder);
        QFETCH(bool, withRun);
        QFETCH(bool, undo);
        const QString desktop = m_disk->filePath(QStringLiteral("Desktop"));
        TidyResult run = runRecord(m_disk->filePath(QStringLiteral("Archive")));
        // Captures `run` by reference, so "$F" means whatever run.folder is at the time of the
        // call. The move is resolved first, while that is still the dated folder; only then may a
        // row's own folder replace it.
        const auto place = [&](QString path) {
            return path.replace(QStringLiteral("$D"), desktop)
                .replace(QStringLiteral("$F"), run.folder)
                .replace(QStringLiteral("$A"), *run.root)
                .replace(QStringLiteral("$H"), m_disk->filePath(QStringLiteral("Home")));
        };
        const Move move{place(from), place(to)};
        if (!folder.isEmpty())
            run.folder = place(folder);
        QVERIFY(writeFile(move.from, "precious") && QDir().mkpath(parentOf(move.to)) &&
                QDir().mkpath(desktop));
        QCOMPARE(::link(QFile::encodeName(move.from).constData(), QFile::encodeName(move.to).constData()), 0);
        {
            // The block ends the writer's life, and with it the hold, before the recovery;
            // otherwise the recovery would be turned away as busy and the refusal would not be
            // tested.
            TidyJournal::Writer writer(m_journal, run, undo);
            writer.add(move.from, move.to);
            writer.commit();
        }
        QByteArray text = readFile(m_journal);
        // Drops everything up to and including the first "\n", which leaves move lines without the
        // run they belong to.
        if (!withRun)
            QVERIFY(writeFile(m_journal, text.mid(text.indexOf('\n') + 1)));
        // Read again, since the text may just have changed: the file kept aside is compared with
        // what the recovery actually found.
        text = readFile(m_journal);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sorvanel: the tidy journal")));
        const TidyJournal::Recovery recovered = TidyJournal::recover(m_journal, desktop, archiveRoot());
        // Neither list may take the move up, whether the journal claims to be of a run or of an
        // undo.
        QVERIFY(!recovered.result);
        QVERIFY(recovered.undone.isEmpty());
        QCOMPARE(readFile(move.from), QByteArray("precious"));
        QCOMPARE(readFile(move.to), QByteArray("precious"));
        QVERIFY2(!exists(m_journal), "the journal stayed where the next run would replace it");
        QCOMPARE(readFile(recovered.keptAside), text);
    }

    // While a run holds its journal, nothing else takes it: no recovery, no removal, and no
    // second run, which then moves nothing.
    void heldJournalIsLeftAlone() {
        const QString desktop = m_disk->filePath(QStringLiteral("Desktop"));
        const TidyResult run = runRecord(m_disk->filePath(QStringLiteral("Archive")));
        TidyJournal::Writer writer(m_journal, run);
        // Takes the journal before anything is written. The writer stays in scope and holds it
        // until finish is called.
        QVERIFY(writer.claim());
        writer.add(desktop + QStringLiteral("/a.txt"), run.folder + QStringLiteral("/a.txt"));
        writer.commit();
        const QByteArray text = readFile(m_journal);
        // Both sides are in one process here, so the hold has to work between two openings of the
        // file and not merely between processes.
        QVERIFY(TidyJournal::recover(m_journal, desktop, archiveRoot()).busy);
        QVERIFY(!TidyJournal::remove(m_journal));

        TidyOptions options;
        options.source = desktop;
        options.archiveRoot = *run.root;
        // An item for the second run, which would otherwise have nothing to move and no reason to
        // ask for the journal.
        QVERIFY(writeFile(desktop + QStringLiteral("/b.txt")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is held by another tidy$")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Sorvanel: could not move b.txt: another tidy")));
        const TidyResult second = Tidier::run(options, false, december3(), m_journal);
        // The item is reported as a failure and stays on the desktop. Going on without a journal,
        // as for an unwritable one, is not allowed here, since another tidy may be at work on the
        // same files.
        QCOMPARE(second.failures, QStringList{QStringLiteral("b.txt")});
        QVERIFY(exists(desktop + QStringLiteral("/b.txt")));
        // The second run must not have emptied or extended the journal before noticing that it was
        // held.
        QCOMPARE(readFile(m_journal), text);

        // Ends the hold while the writer still exists. The recovery on the next line is a
        // temporary whose own hold ends with its statement, so the removal after it finds the
        // journal free.
        writer.finish();
        QVERIFY(!TidyJournal::recover(m_journal, desktop, archiveRoot()).busy);
        QVERIFY(TidyJournal::remove(m_journal));
    }

    // Another process's run holds its journal for as long as it lives: recovering then
    // touches nothing, and the run loses nothing.
    void liveJournalIsLeftToItsRun() {
        // The desktop is on the other file system, so each of the child's moves is a copy and a
        // removal. Together with the number of files this keeps the child busy long enough to be
        // caught at work.
        const QString desktop = m_shm->filePath(QStringLiteral("Desktop"));
        const QString archive = m_disk->filePath(QStringLiteral("Archive"));
        constexpr int count = 3000;
        // Names are padded to four digits, as in "item 0007.txt". The content repeats the number
        // 2000 times, so sizes run from 2000 to 8000 bytes and each file can be told from the
        // others.
        for (int i = 0; i < count; ++i)
            QVERIFY(writeFile(desktop + QStringLiteral("/item %1.txt").arg(i, 4, 10, QLatin1Char('0')),
                              QByteArray::number(i).repeated(2000)));
        QProcess child;
        // Sends the child's warnings to the test's own error output, where they can be read if the
        // run goes wrong.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(childFlag), desktop, archive, m_journal});
        QVERIFY(child.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        // Waits until the first item has left the desktop: by then the run is moving and must
        // already hold its journal. Asking sooner could find no journal at all and end the loop
        // below at once. The time limit keeps a stuck child from hanging the test.
        while (exists(desktop + QStringLiteral("/item 0000.txt")) && clock.elapsed() < 30000)
            QThread::usleep(200);
        int busy = 0;
        // Waiting for 0 ms only asks whether the child has ended, so the recoveries are tried
        // while it works.
        while (!child.waitForFinished(0)) {
            const TidyJournal::Recovery recovered = TidyJournal::recover(m_journal, desktop, archiveRoot());
            if (!recovered.busy)
                break; // the run has ended and let its journal go
            ++busy;
            // Busy has to mean hands off: no result may be given for a run that is still going.
            QVERIFY(!recovered.result);
            QThread::usleep(5000);
        }
        // The state is asked first because waitForFinished returns false for a process that has
        // already ended.
        QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // If the child had finished before the first attempt, the loop would have checked nothing;
        // this keeps the test from passing in that case.
        QVERIFY2(busy > 0, "the run's journal was never seen held");
        const QString documents = archive + QLatin1Char('/') + Tidier::path(december3(), Grouping::day);
        QCOMPARE(entries(desktop), QStringList());
        const QStringList archived = entries(documents);
        QCOMPARE(archived.size(), count);
        // A sample of 31 files, from item 0000 to item 2910, is enough to notice content that was
        // cut or mixed up.
        for (int i = 0; i < count; i += 97)
            QCOMPARE(readFile(documents + QStringLiteral("/item %1.txt").arg(i, 4, 10, QLatin1Char('0'))),
                     QByteArray::number(i).repeated(2000));
    }

    // An undo across file systems journals its moves: cut short, it is settled as a run is,
    // and leaves no partial copy on the desktop.
    void interruptedUndoIsSettled() {
        // One move was cut after its copy was complete and one during its copy. The first is
        // finished by removing the archived original; the second is dropped, and its partial copy
        // goes.
        const QString desktop = m_shm->filePath(QStringLiteral("Desktop"));
        const TidyResult run = runRecord(m_disk->filePath(QStringLiteral("Archive")));
        const Move copied{run.folder + QStringLiteral("/done.txt"), desktop + QStringLiteral("/done.txt")};
        const Move started{run.folder + QStringLiteral("/half.txt"), desktop + QStringLiteral("/half.txt")};
        // The desktop has to be made before the copy, as copyTree does not create the parent of
        // its target.
        QVERIFY(writeFile(copied.from, "done") && QDir().mkpath(desktop) && copyTree(copied.from, copied.to));
        QVERIFY(writeFile(started.from, "half"));
        const QString partial =
            desktop + QLatin1Char('/') + QLatin1String(SafeMove::partialPrefix) + QStringLiteral("77-1");
        QVERIFY(writeFile(partial, "ha"));
        {
            // The last argument marks the journal as an undo, so its moves go from the archive to
            // the desktop and are checked and reported as such.
            TidyJournal::Writer writer(m_journal, run, true);
            writer.add(copied.from, copied.to);
            writer.add(started.from, started.to);
            writer.commit();
        }
        const TidyJournal::Recovery recovered = TidyJournal::recover(m_journal, desktop, archiveRoot());
        // An undo is not a run and gives no result to store; its settled moves come back in
        // `undone`.
        QVERIFY(!recovered.result);
        QCOMPARE(recovered.undone, QList<Move>{copied});
        QCOMPARE(recovered.partialsRemoved, 1);
        QCOMPARE(entries(desktop), QStringList{QStringLiteral("done.txt")});
        QVERIFY(!exists(copied.from));
        QCOMPARE(readFile(started.from), QByteArray("half"));
    }

    // Tidier::undo keeps that journal only for moves across file systems.
    void undoJournalsItsCopies() {
        const QString desktop = m_shm->filePath(QStringLiteral("Desktop"));
        TidyOptions options;
        options.source = desktop;
        options.archiveRoot = m_disk->filePath(QStringLiteral("Archive"));
        QVERIFY(writeFile(desktop + QStringLiteral("/a.txt"), "a") &&
                writeFile(desktop + QStringLiteral("/b.txt"), "b"));
        const TidyResult result = Tidier::run(options, false, december3(), m_journal);
        // The run's own journal goes first, so the one read below can only have come from the
        // undo.
        QVERIFY(TidyJournal::remove(m_journal));
        QCOMPARE(Tidier::undo(result, m_journal), (Tidier::UndoCounts{2, 0}));
        const QByteArray journal = readFile(m_journal);
        QVERIFY2(journal.contains("\"undo\":true"), journal.constData());
        // One line for the run and one for each of the two moves.
        QCOMPARE(journal.count('\n'), 3);
        QCOMPARE(readFile(desktop + QStringLiteral("/a.txt")), QByteArray("a"));
        // The undo leaves its journal behind like a run does, and reading it back reports both
        // moves, which had been completed.
        const TidyJournal::Recovery recovered = TidyJournal::recover(m_journal, desktop, archiveRoot());
        QCOMPARE(recovered.undone.size(), 2);
    }

    void neverBlocksOnWhatIsNoJournal_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe") << QStringLiteral("pipe");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("a dangling link") << QStringLiteral("link");
    }

    // Something other than a file is at the journal's path. Opening a pipe for reading normally
    // waits for a writer, which never comes here, so a careless open would hang the program. All
    // three kinds are put aside like a damaged journal.
    void neverBlocksOnWhatIsNoJournal() {
        QFETCH(QString, kind);
        // The folder has to be made by hand, since the pipe, the folder or the link is placed
        // there directly.
        QVERIFY(QDir().mkpath(parentOf(m_journal)));
        const QByteArray path = QFile::encodeName(m_journal);
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(m_journal));
        else
            QVERIFY(QFile::link(QStringLiteral("/nonexistent"), m_journal));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Sorvanel: the tidy journal could not be read whole")));
        const TidyJournal::Recovery recovered =
            TidyJournal::recover(m_journal, m_disk->path(), archiveRoot());
        QVERIFY(!recovered.result);
        QVERIFY(!exists(m_journal));
        QVERIFY(exists(recovered.keptAside));
    }

    // The rules are those of the XDG base directories: XDG_STATE_HOME if it is an absolute path,
    // otherwise .local/state in the home folder. An empty value in the first column makes the test
    // unset the variable.
    void defaultPathFollowsStateHome_data() {
        QTest::addColumn<QByteArray>("stateHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QByteArray("/var/tmp/state")
                             << QStringLiteral("/var/tmp/state/Sorvanel/tidy-journal");
        QTest::newRow("unset") << QByteArray()
                               << QDir::homePath() + QStringLiteral("/.local/state/Sorvanel/tidy-journal");
        QTest::newRow("relative, so ignored")
            << QByteArray("state")
            << QDir::homePath() + QStringLiteral("/.local/state/Sorvanel/tidy-journal");
    }

    void defaultPathFollowsStateHome() {
        QFETCH(QByteArray, stateHome);
        QFETCH(QString, expected);
        // Value and presence are kept separately, because qgetenv gives an empty array both for an
        // unset variable and for one set to nothing.
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        const bool wasSet = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        if (stateHome.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", stateHome);
        // The path is only stored here and compared after the environment has been restored: a
        // failing QCOMPARE leaves the function at once, and the changed variable would then reach
        // the tests that follow.
        const QString path = TidyJournal::defaultPath();
        if (wasSet)
            qputenv("XDG_STATE_HOME", saved);
        else
            qunsetenv("XDG_STATE_HOME");
        QCOMPARE(path, expected);
    }
};

int main(int argc, char** argv) {
    // The child of liveJournalIsLeftToItsRun: one journalled run, then exit.
    if (argc == 5 && std::strcmp(argv[1], childFlag) == 0) {
        // The child needs its own application object like the tests do, but never gets to QtTest.
        QCoreApplication app(argc, argv);
        TidyOptions options;
        options.source = QFile::decodeName(argv[2]);
        options.archiveRoot = QFile::decodeName(argv[3]);
        // Any item that could not be moved makes the exit code 1, which the parent test checks for
        // after the child has ended.
        return Tidier::run(options, false, december3(), QFile::decodeName(argv[4])).failures.isEmpty() ? 0
                                                                                                       : 1;
    }
    // Has to exist before the tests start: among other things, liveJournalIsLeftToItsRun asks it
    // for the path of this binary, to start it again as the child.
    QCoreApplication app(argc, argv);
    TidyJournalTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_TidyJournal.moc"
