// SPDX-License-Identifier: GPL-3.0-or-later
// A tidy cut short becomes the last tidy at the next start, and "Undo Last Tidy" puts
// every item back. The tidy runs through the model in a child process (this program
// started again with --tidy-child), which is killed with SIGKILL at a random moment; the
// model created afterwards finds the journal the run left behind.

#include "AppModel.h"
#include "FakeClock.h"
#include "FileManager.h"
#include "LoginItem.h"
#include "ModelServices.h"
#include "PreferencesStore.h"
#include "SafeMove.h"
#include "TestSupport.h"
#include "Tidier.h"
#include "TidyJournal.h"
#include "TreeRemove.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// First argument that turns this program into the child. main() requires exactly three arguments,
// and startChild() passes them in the order tidyAsChild() reads them: flag, desktop, surroundings
// folder.
constexpr char childFlag[] = "--tidy-child";
// Each round runs on the desktop the previous round's undo has put back, so the files are made
// only once per data row.
constexpr int rounds = 4;
constexpr int maxKillDelayMs = 300;
// census() reads an item's number from between this header and the first newline, so contentOf()
// must keep that layout.
const QByteArray itemHeader = QByteArrayLiteral("sorvanel item ");

// The model's surroundings, all in one folder: its store, its journal, a login item
// that is never written and a file manager that opens nothing.
struct Surroundings {
    // `services` ends up holding raw pointers to this object's own members and to the clock. The
    // object must therefore be declared before the model that uses it, so that it is destroyed
    // after it, and a copy would still point into the original.
    explicit Surroundings(const QString& folder, Clock& clock)
        : store(folder + QStringLiteral("/Sorvanel.conf"))
        , files([](const QUrl&) { return true; })
        , loginItem(folder + QStringLiteral("/autostart/sorvanel.desktop")) {
        services.clock = &clock;
        services.store = &store;
        services.files = &files;
        services.loginItem = &loginItem;
        services.journalPath = journalIn(folder);
        services.recordPath = folder + QStringLiteral("/state/Sorvanel/last-tidy.json");
    }
    static QString journalIn(const QString& folder) {
        return folder + QStringLiteral("/state/Sorvanel/tidy-journal");
    }

    PreferencesStore store;
    FileManager files;
    LoginItem loginItem;
    ModelServices services;
};

// argv: flag, desktop, surroundings folder. Tidies through the model and exits when it is done.
int tidyAsChild(char** argv) {
    // An argument count of 1 hides the flag and the two folders from QCoreApplication. It keeps a
    // reference to the variable, which therefore has to live as long as `app`.
    int argc = 1;
    QCoreApplication app(argc, argv);
    Tidier::setDesktopOverride(QFile::decodeName(argv[2]));
    Surroundings around(QFile::decodeName(argv[3]), Clock::system());
    AppModel model(around.services);
    // What an earlier round left is settled first; the tidy starts once that is done.
    bool started = false;
    // Runs on both state signals and once from the timer. While recovering it does nothing, the
    // first call after that starts the tidy, and a later call that finds no tidy running quits.
    const auto step = [&] {
        if (model.tidyState().recovering())
            return;
        if (!started) {
            // Set before tidy() is called, so that a state signal raised during that call cannot
            // start a second tidy.
            started = true;
            model.tidy(false);
        } else if (!model.tidyState().tidying()) {
            app.quit();
        }
    };
    QObject::connect(&model.tidyState(), &TidyState::recoveringChanged, &app, step);
    QObject::connect(&model.tidyState(), &TidyState::tidyingChanged, &app, step);
    // With nothing to recover no signal may ever arrive, so the first step is queued here. It runs
    // inside exec(), where quit() takes effect; before exec() it would be lost.
    QTimer::singleShot(0, &app, step);
    app.exec();
    // Work still on the pool ends here, before the model, its surroundings and the application are
    // destroyed on return.
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}

// Unique content for item `id`; every 25th file is larger, so that a copy across file
// systems is often caught half-way.
QByteArray contentOf(int id) {
    QByteArray data = itemHeader + QByteArray::number(id) + '\n';
    // Item 27 gets 27 times 'b' (27 % 26 = 1), and item 25 gets 98304 times 'z'. Lengths and
    // letters repeat among thousands of items; the number in the header is what keeps the contents
    // unique.
    data.append(QByteArray(id % 25 == 0 ? 96 * 1024 : id % 1000, char('a' + id % 26)));
    return data;
}

QStringList entries(const QString& folder) {
    // Hidden and system entries are included so that leftovers under dotted names count too. Only
    // the top level is listed, so a folder is one entry whatever it holds.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Waits until the model has settled what the journal held (on a worker thread).
bool settled(const AppModel& model) {
    // qWaitFor() runs the event loop, which lets the worker's result reach the model. It returns
    // at once if the model is not recovering, so this relies on recovering() being true from
    // construction on when there is a journal to settle.
    return QTest::qWaitFor([&] { return !model.tidyState().recovering(); }, 60000);
}

bool undone(AppModel& model) {
    // The result says only that no undo is running any more, not that it worked, so callers check
    // the files afterwards. undoing() has to be true by the time this call returns, or the wait
    // ends too early.
    model.undoLastTidy();
    return QTest::qWaitFor([&] { return !model.tidyState().undoing(); }, 60000);
}

QDateTime noon() {
    // One fixed moment for the fake clock and for the direct calls to Tidier. The child process
    // uses the system clock instead.
    return QDateTime(QDate(2026, 12, 3), QTime(12, 0), QTimeZone::systemTimeZone());
}

} // namespace

// Each test calls prepare() for the folders and then makeDesktop(), which fills m_contents; the
// checks compare the disk with that table. A failed QVERIFY in a helper returns from the helper
// alone, so a caller with more to do has to ask currentTestFailed().
class InterruptedTidyTest : public QObject {
    Q_OBJECT

private:
    std::mt19937 m_random;
    // Item number to exact file content. Numbers start at 1, which leaves 0 free to mean "no item"
    // in census().
    QHash<int, QByteArray> m_contents;
    QString m_desktop;
    QString m_archive;
    QString m_around; // the folder of the store and the journal
    FakeClock m_clock{noon()};

    // Files of mixed kinds, and folders with files (and a folder) inside.
    bool makeDesktop(int files, int folders) {
        m_contents.clear();
        int id = 0;
        const auto add = [&](const QString& path) {
            ++id;
            m_contents.insert(id, contentOf(id));
            return writeFile(path, m_contents.value(id));
        };
        // The extension is picked by i % 7: file 2 is "file 0002.pdf", file 6 is "file 0006" with
        // none, and file 7 is back to ".txt". copiedButNotRemovedComesBack() looks items up by
        // these names.
        static const char* const extensions[] = {".txt", ".jpg", ".pdf", ".zip", ".mp3", ".py", ""};
        for (int i = 1; i <= files; ++i) {
            if (!add(QStringLiteral("%1/file %2%3")
                         .arg(m_desktop)
                         .arg(i, 4, 10, QLatin1Char('0'))
                         .arg(QLatin1String(extensions[i % 7]))))
                return false;
        }
        // Each folder holds five items but is a single top-level entry. After 6 loose files,
        // "Folder 1" gets items 7 to 11 and "Folder 2" items 12 to 16.
        for (int f = 1; f <= folders; ++f) {
            const QString folder = QStringLiteral("%1/Folder %2").arg(m_desktop).arg(f);
            for (int i = 1; i <= 4; ++i) {
                if (!add(QStringLiteral("%1/part %2.txt").arg(folder).arg(i)))
                    return false;
            }
            if (!add(folder + QStringLiteral("/Inner/deep.jpg")))
                return false;
        }
        return true;
    }

    // The desktop and the archive in the given folders; the store and the journal beside the archive.
    bool prepare(QTemporaryDir& desktopDir, QTemporaryDir& archiveDir) {
        if (!desktopDir.isValid() || !archiveDir.isValid())
            return false;
        m_desktop = desktopDir.filePath(QStringLiteral("Desktop"));
        m_archive = archiveDir.filePath(QStringLiteral("Archive"));
        // Outside the archive root, so that the store and the journal never show up when the
        // archive is checked for being empty.
        m_around = archiveDir.filePath(QStringLiteral("around"));
        // The override holds for this process only; the child is told the desktop on its command
        // line and sets its own.
        Tidier::setDesktopOverride(m_desktop);
        // A short-lived store that puts the settings into the file. The child and the later models
        // open their own stores on the same path.
        PreferencesStore store(m_around + QStringLiteral("/Sorvanel.conf"));
        return QDir().mkpath(m_desktop) && QDir().mkpath(m_archive) &&
               store.set(QStringLiteral("archivePath"), m_archive) &&
               store.set(QStringLiteral("sortByKind"), true);
    }

    // Where each item is: desktop and archive, file by file.
    struct Census {
        // Holds only the items found at least once, so its size is the number of different items
        // present.
        QHash<int, int> copies;
        QStringList strays;   // files at final names that are no complete original
        QStringList partials; // temporary names of a copy in progress
    };

    Census census(const QStringList& folders) const {
        namespace fs = std::filesystem;
        Census found;
        for (const QString& folder : folders) {
            std::error_code error;
            // An error ends the walk of that folder without a message. Items that were not reached
            // then turn up as lost in verifyOnce().
            for (fs::recursive_directory_iterator it(QFile::encodeName(folder).toStdString(), error), end;
                 !error && it != end; it.increment(error)) {
                if (!it->is_regular_file(error))
                    continue;
                const QString path = QFile::decodeName(QByteArray::fromStdString(it->path().string()));
                // The whole path is tested, so files inside a folder that is still being copied
                // count as partial too. This comes before the content check, which would call an
                // incomplete copy a stray.
                if (path.contains(QLatin1String(SafeMove::partialPrefix))) {
                    found.partials.append(path);
                    continue;
                }
                const QByteArray content = readFile(path);
                // "sorvanel item 42" and a newline give 42. Without the header, or with something
                // that is no number after it, the result is 0 and the file is a stray.
                const int id =
                    content.startsWith(itemHeader)
                        ? content.mid(itemHeader.size(), content.indexOf('\n') - itemHeader.size()).toInt()
                        : 0;
                // The full content has to match, so a truncated file with a good header is a stray
                // and not a copy.
                if (id > 0 && m_contents.value(id) == content)
                    ++found.copies[id];
                else
                    found.strays.append(path);
            }
        }
        return found;
    }

    // Every item exactly once in `folders`, nothing else, no partial copy.
    void verifyOnce(const QStringList& folders, const QString& when) const {
        const Census found = census(folders);
        // Strays and partial copies are reported before lost items: a damaged file would also make
        // its item count as lost, and its path says more than a number.
        QVERIFY2(found.strays.isEmpty(), qPrintable(when + QStringLiteral(": not an intact item: ") +
                                                    found.strays.mid(0, 5).join(u", ")));
        QVERIFY2(found.partials.isEmpty(),
                 qPrintable(when + QStringLiteral(": a partial copy: ") + found.partials.value(0)));
        QStringList lost, doubled;
        for (auto it = m_contents.cbegin(); it != m_contents.cend(); ++it) {
            // An item that was not found has no entry in the hash, and value() then gives 0.
            const int copies = found.copies.value(it.key());
            if (copies == 0)
                lost.append(QString::number(it.key()));
            else if (copies > 1)
                doubled.append(QString::number(it.key()));
        }
        QVERIFY2(lost.isEmpty(),
                 qPrintable(when + QStringLiteral(": lost items ") + lost.mid(0, 10).join(u", ")));
        QVERIFY2(doubled.isEmpty(),
                 qPrintable(when + QStringLiteral(": items there twice ") + doubled.mid(0, 10).join(u", ")));
    }

    // Model creation finds what the run left; undo puts every item back and leaves the
    // archive root empty.
    void startAndUndo(const QString& when, qsizetype expectedMoves = -1) {
        // Taken before the model exists and used for the log line only. Items in two places and
        // partial copies are allowed at this point, as start-up has yet to deal with them.
        const Census left = census({m_desktop, m_archive});
        const auto twice =
            std::count_if(left.copies.cbegin(), left.copies.cend(), [](int n) { return n > 1; });
        if (twice > 0 || !left.partials.isEmpty())
            qInfo("%s: before start-up %lld files of partial copies, %lld files in two places",
                  qPrintable(when), qint64(left.partials.size()), qint64(twice));
        Surroundings around(m_around, m_clock);
        AppModel model(around.services);
        QVERIFY(settled(model));
        QVERIFY2(!QFile::exists(around.services.journalPath),
                 qPrintable(when + QStringLiteral(": the journal is still there")));
        verifyOnce({m_desktop, m_archive}, when + QStringLiteral(", after start-up"));
        // The failed check has only left verifyOnce(); without this the undo would run on a state
        // already known to be wrong.
        if (QTest::currentTestFailed())
            return;
        // Counted in items, not moves: one moved folder takes five items away. That is why the
        // count is only compared with zero below; with 3080 items and 3000 still on the desktop,
        // 80 are away.
        const qsizetype away = m_contents.size() - census({m_desktop}).copies.size();
        // The default of -1 skips this check for runs killed at a random moment, where the number
        // of moves is not known beforehand.
        if (expectedMoves >= 0)
            QCOMPARE(model.tidyState().lastTidy() ? model.tidyState().lastTidy()->count : 0, expectedMoves);
        // A last tidy must exist exactly when something is away from the desktop. A kill before
        // the first move must not leave an empty one to undo.
        QVERIFY2(bool(model.tidyState().lastTidy()) == (away > 0),
                 qPrintable(when + QStringLiteral(": %1 items away from the desktop, last result %2")
                                       .arg(away)
                                       .arg(model.tidyState().lastTidy() ? QStringLiteral("present")
                                                                         : QStringLiteral("absent"))));
        // The record file on disk has to agree with the state the model shows.
        QCOMPARE(QFileInfo::exists(around.services.recordPath), away > 0);
        QVERIFY(undone(model));
        verifyOnce({m_desktop}, when + QStringLiteral(", after the undo"));
        // Even an empty folder left in the archive fails this, so the undo must also remove the
        // folders the tidy made there.
        QVERIFY2(entries(m_archive).isEmpty(),
                 qPrintable(when + QStringLiteral(": the archive still holds ") +
                            entries(m_archive).mid(0, 5).join(u", ")));
        QVERIFY(!QFileInfo::exists(around.services.recordPath));
    }

    bool startChild(QProcess& child) const {
        // Sends the child's error output straight to this program's, so its messages appear in the
        // test log.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(childFlag), m_desktop, m_around});
        return child.waitForStarted();
    }

private Q_SLOTS:
    void initTestCase() { m_random.seed(TestSupport::randomSeed()); }

    void killedTidyComesBack_data() {
        QTest::addColumn<QString>("desktopBase");
        QTest::addColumn<QString>("archiveBase");
        const QString disk = QDir::tempPath();
        const QString tmpfs = QStringLiteral("/dev/shm");
        QTest::newRow("one file system") << disk << disk;
        // Copies into the archive are flushed to disk one by one: a kill lands mid-run.
        QTest::newRow("across file systems") << tmpfs << disk;
    }

    void killedTidyComesBack() {
        QFETCH(QString, desktopBase);
        QFETCH(QString, archiveBase);
        const QString pattern = QStringLiteral("/sorvanel-interrupted-XXXXXX");
        QTemporaryDir desktopDir(desktopBase + pattern);
        QTemporaryDir archiveDir(archiveBase + pattern);
        QVERIFY(prepare(desktopDir, archiveDir));
        // Where both places are on one device, this row would only repeat the first one.
        if (desktopBase != archiveBase &&
            TestSupport::deviceOf(desktopDir.path()) == TestSupport::deviceOf(archiveDir.path()))
            QSKIP("the two folders are on one file system");
        // 3000 entries at the top level, 3080 items in all.
        QVERIFY2(makeDesktop(2980, 20), "the desktop could not be made");

        int killedMidRun = 0;
        for (int round = 1; round <= rounds; ++round) {
            const QStringList items = entries(m_desktop);
            TidyOptions options;
            options.source = m_desktop;
            options.archiveRoot = m_archive;
            // Worked out before the child starts, since the item may be gone soon after.
            // killAfterFirstMove() gets it as the one to watch.
            const QString first = Tidier::candidates(options, noon()).value(0);
            QProcess child;
            QVERIFY2(startChild(child), qPrintable(child.errorString()));
            const int delay = std::uniform_int_distribution<int>(0, maxKillDelayMs)(m_random);
            // The number of entries that may go before the kill, passed on below as the number
            // still left: of 3000 entries, a draw of 1200 becomes 1800.
            const qsizetype enough = std::uniform_int_distribution<qsizetype>(1, items.size())(m_random);
            const qint64 waited =
                TestSupport::killAfterFirstMove(child, first, m_desktop, delay, items.size() - enough);
            QVERIFY(child.waitForFinished(30000));
            // QProcess reports a process ended by a signal as CrashExit. A child that finished its
            // tidy first exits normally, and that round still goes through the undo below.
            const bool killed = child.exitStatus() == QProcess::CrashExit;
            const qsizetype left = entries(m_desktop).size();
            // Counts a round only if the kill left some entries moved and some waiting: 1800 left
            // of 3000 counts, 0 or 3000 left does not.
            killedMidRun += killed && left > 0 && left < items.size();
            qInfo("round %d: %s %lld ms after the first move (drawn: %d ms or %lld items), %lld of %lld "
                  "items gone",
                  round, killed ? "killed" : "finished", waited, delay, qint64(enough),
                  qint64(items.size() - left), qint64(items.size()));
            startAndUndo(QStringLiteral("round %1").arg(round));
            if (QTest::currentTestFailed())
                return;
            // The next round starts from this desktop, so it must have its full number of entries
            // again.
            QCOMPARE(entries(m_desktop).size(), items.size());
        }
        // Single rounds may finish early or be killed too soon, but a row in which all of them did
        // would have tested no interruption.
        QVERIFY2(killedMidRun > 0, "no round was killed while items were still waiting");
    }

    // A move across file systems stopped between the copy and the removal of the original,
    // made by hand: a complete copy in the archive, the original still on the desktop
    // (a folder's only in part), a temporary copy of the next item, and one not started.
    void copiedButNotRemovedComesBack() {
        const QString pattern = QStringLiteral("/sorvanel-interrupted-XXXXXX");
        QTemporaryDir desktopDir(QStringLiteral("/dev/shm") + pattern);
        QTemporaryDir archiveDir(QDir::tempPath() + pattern);
        QVERIFY(prepare(desktopDir, archiveDir));
        if (TestSupport::deviceOf(desktopDir.path()) == TestSupport::deviceOf(archiveDir.path()))
            QSKIP("the two folders are on one file system");
        QVERIFY(makeDesktop(6, 2));
        TidyOptions options;
        options.source = m_desktop;
        options.archiveRoot = m_archive;
        options.sortByKind = true;
        const QString journal = Surroundings::journalIn(m_around);
        // Run directly, without a model, so the journal stays behind for the model in
        // startAndUndo() to find. The six files and two folders make eight moves.
        const TidyResult run = Tidier::run(options, false, noon(), journal);
        QCOMPARE(run.moves.size(), 8);

        namespace fs = std::filesystem;
        // Puts the original back beside its archived copy, as it is before a move across file
        // systems removes it.
        const auto copyBack = [](const Move& move) {
            std::error_code error;
            fs::copy(QFile::encodeName(move.to).toStdString(), QFile::encodeName(move.from).toStdString(),
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
            return !error;
        };
        const auto moveOf = [&](const QString& name) {
            for (const Move& move : run.moves) {
                if (move.from == m_desktop + QLatin1Char('/') + name)
                    return move;
            }
            // An empty move for an unknown name makes copyBack() fail, which stops the test at the
            // QVERIFY below.
            return Move{};
        };
        const Move file = moveOf(QStringLiteral("file 0002.pdf"));
        const Move folder = moveOf(QStringLiteral("Folder 1"));
        const Move notStarted = moveOf(QStringLiteral("file 0006"));
        QVERIFY(copyBack(file) && copyBack(folder) && copyBack(notStarted));
        // The original folder now lacks one file, as if its removal had been cut short; the copy
        // in the archive is still whole.
        QVERIFY(QFile::remove(folder.from + QStringLiteral("/part 1.txt")));
        // With its copy gone, this item exists only on the desktop and its move no longer counts.
        QVERIFY(QFile::remove(notStarted.to));
        // section() drops the last path component, so the partial copy lies in the same archive
        // folder as the item's final name.
        const QString partial = notStarted.to.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/') +
                                QLatin1String(SafeMove::partialPrefix) + QStringLiteral("99-1");
        // Ten bytes give "sorvanel i", which does not even hold the full header.
        QVERIFY(writeFile(partial, m_contents.value(6).left(10)));

        // Eight moves were made, and the one whose copy was removed does not count, which leaves
        // seven.
        startAndUndo(QStringLiteral("copied, not removed"), 7);
    }

    // Killed while the last item's original lay under its private name, just before it was
    // removed: start-up removes it, as its copy is whole, and the item is there once.
    void setAsideOriginalComesBack() {
        const QString pattern = QStringLiteral("/sorvanel-interrupted-XXXXXX");
        QTemporaryDir desktopDir(QStringLiteral("/dev/shm") + pattern);
        QTemporaryDir archiveDir(QDir::tempPath() + pattern);
        QVERIFY(prepare(desktopDir, archiveDir));
        if (TestSupport::deviceOf(desktopDir.path()) == TestSupport::deviceOf(archiveDir.path()))
            QSKIP("the two folders are on one file system");
        QVERIFY(makeDesktop(4, 0));
        TidyOptions options;
        options.source = m_desktop;
        options.archiveRoot = m_archive;
        options.sortByKind = true;
        const TidyResult run = Tidier::run(options, false, noon(), Surroundings::journalIn(m_around));
        QCOMPARE(run.moves.size(), 4);
        const Move last = run.moves.last();
        const QString aside =
            m_desktop + QLatin1Char('/') + QLatin1String(TreeRemove::asidePrefix) + QStringLiteral("99-1");
        std::error_code error;
        // Copied back from the archive, the file under the private name is a complete original, so
        // the item is there twice until start-up removes one. Its move still counts, hence four
        // below.
        std::filesystem::copy_file(QFile::encodeName(last.to).toStdString(),
                                   QFile::encodeName(aside).toStdString(), error);
        QVERIFY2(!error, error.message().c_str());

        startAndUndo(QStringLiteral("set aside"), 4);
        QVERIFY(!QFileInfo::exists(aside));
    }

    // The journal cut mid-entry or holding garbage: start-up goes on with what it can read,
    // and the items it cannot account for stay in the archive, not lost.
    void damagedJournalStillCounts_data() {
        QTest::addColumn<int>("keepBytesOfLine"); // of line 5 (the fourth move): how much survives
        QTest::addColumn<QByteArray>("garbage");  // put after line 3
        QTest::addColumn<int>("counted");
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("cut mid-entry") << 30 << QByteArray() << 3 << false;
        // The bytes are joined from pieces because a single literal would end at the zero byte.
        // The closing newline lets the next entry start on its own line, so all nine moves stay
        // readable.
        QTest::newRow("garbage between entries")
            << -1 << QByteArray("\x7f") + '\0' + QByteArray("garbage}{\n") << 9 << true;
    }

    void damagedJournalStillCounts() {
        QFETCH(int, keepBytesOfLine);
        QFETCH(QByteArray, garbage);
        QFETCH(int, counted);
        QFETCH(bool, keptAside);
        const QString pattern = QStringLiteral("/sorvanel-interrupted-XXXXXX");
        QTemporaryDir desktopDir(QDir::tempPath() + pattern);
        QTemporaryDir archiveDir(QDir::tempPath() + pattern);
        QVERIFY(prepare(desktopDir, archiveDir));
        // Without folders each item is one move, so the model's count can be compared directly
        // with a number of files.
        QVERIFY(makeDesktop(9, 0));
        TidyOptions options;
        options.source = m_desktop;
        options.archiveRoot = m_archive;
        options.sortByKind = true;
        const QString journal = Surroundings::journalIn(m_around);
        QCOMPARE(Tidier::run(options, false, noon(), journal).moves.size(), 9);

        QList<QByteArray> lines = readFile(journal).split('\n');
        QByteArray damaged;
        // The journal ends in a newline, so split() gives an empty last element, which is left out
        // here.
        for (int i = 0; i < lines.size() - 1; ++i) {
            // Index 4 holds the fourth move. Keeping 30 bytes of it and dropping the rest leaves
            // three whole moves.
            if (i == 4 && keepBytesOfLine >= 0) {
                damaged += lines.at(i).left(keepBytesOfLine);
                break;
            }
            damaged += lines.at(i) + '\n';
            // The garbage goes in after index 3, between the third and the fourth move.
            if (i == 3)
                damaged += garbage;
        }
        QVERIFY(writeFile(journal, damaged));
        // Has to be set up before the model starts, and the test fails if the warning does not
        // come.
        if (keptAside)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                                   "^Sorvanel: the tidy journal could not be read whole")));

        Surroundings around(m_around, m_clock);
        {
            // In a scope of its own, so that this model is gone before the second one is made on
            // the same files.
            AppModel model(around.services);
            QVERIFY(settled(model));
            QVERIFY(model.tidyState().lastTidy());
            QCOMPARE(model.tidyState().lastTidy()->count, counted);
        }
        const QStringList aside = QDir(journal.section(QLatin1Char('/'), 0, -2))
                                      .entryList({QStringLiteral("tidy-journal.corrupt-*")});
        QCOMPARE(aside.size(), keptAside ? 1 : 0);
        verifyOnce({m_desktop, m_archive}, QStringLiteral("after start-up"));
        // The journal was settled by the first model, so this one has to get the last tidy from
        // what that model left on disk.
        AppModel model(around.services);
        QVERIFY(settled(model));
        QVERIFY(undone(model));
        // All nine files had been moved, so the desktop holds exactly those the undo brought back:
        // three after the cut, with six still in the archive, or all nine.
        QCOMPARE(census({m_desktop}).copies.size(), counted);
        verifyOnce({m_desktop, m_archive}, QStringLiteral("after the undo"));
    }
};

int main(int argc, char** argv) {
    // Decided before any application object exists, as tidyAsChild() creates its own and a process
    // may have only one. Any other arguments go to QTest.
    if (argc == 4 && std::strcmp(argv[1], childFlag) == 0)
        return tidyAsChild(argv);
    QCoreApplication app(argc, argv);
    InterruptedTidyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_InterruptedTidy.moc"
