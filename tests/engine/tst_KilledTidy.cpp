// SPDX-License-Identifier: GPL-3.0-or-later
// A tidy killed at a random moment loses nothing and overwrites nothing. The tidy runs
// in a child process (this program started again with --tidy-child), which is killed
// with SIGKILL a few times, each time restarted on what is left on the desktop.

#include "SafeMove.h"
#include "TestSupport.h"
#include "Tidier.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

constexpr char childFlag[] = "--tidy-child";
// An upper limit: the rounds end earlier once nothing is waiting on the desktop.
constexpr int rounds = 5;
constexpr int maxKillDelayMs = 300;
// Starts the content of every generated item, so that a file can be recognised by what it holds,
// wherever it was moved and whatever it is called by then.
const QByteArray itemHeader = QByteArrayLiteral("sorvanel item ");

// Parent and child both get their options here, so the parent's list of candidates describes the
// work the child will do.
TidyOptions optionsFor(const QString& desktop, const QString& archive) {
    TidyOptions options;
    options.source = desktop;
    options.archiveRoot = archive;
    options.grouping = Grouping::day;
    options.sortByKind = true;
    return options;
}

// argv: flag, desktop, archive, `now` in ms since the epoch. Exits 0 when nothing failed.
int tidyAsChild(char** argv) {
    // QCoreApplication keeps a reference to argc, so it has to be a variable that lives as long as
    // the application. The value 1 shows it the program name and hides the child's own arguments.
    int argc = 1;
    QCoreApplication app(argc, argv);
    const TidyOptions options = optionsFor(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]));
    // The parent's time, not the child's: restarted children keep filing into the same dated
    // folder, even past midnight.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(std::strtoll(argv[4], nullptr, 10));
    return Tidier::run(options, false, now).failures.isEmpty() ? 0 : 1;
}

// Unique content for item `id`. Every 25th file is large, so that a copy across file
// systems is often caught half-way.
QByteArray contentOf(int id) {
    // Item 25 starts with "sorvanel item 25" and a line break. This line alone makes the content
    // unique, also when no random bytes follow.
    QByteArray data = itemHeader + QByteArray::number(id) + '\n';
    // Seeded from the id, so an item has the same bytes whenever it is generated.
    std::minstd_rand bytes(std::uint_fast32_t(id) + 1);
    // Items 25, 50, 75 and so on get 131072 random bytes, the others 0 to 4095.
    const int size = id % 25 == 0 ? 128 * 1024 : int(bytes() % 4096);
    data.reserve(data.size() + size);
    for (int i = 0; i < size; ++i)
        data.append(char(bytes() & 0xff));
    return data;
}

// The prefix counts at the start of any part of the path, not just of the file name: a folder
// being copied has the temporary name itself, while the files inside it already have their final
// ones.
bool isPartialPath(const QString& relative) {
    const QLatin1String prefix(SafeMove::partialPrefix);
    return relative.startsWith(prefix) || relative.contains(QLatin1Char('/') + prefix);
}

// What the desktop and the archive hold, file by file.
struct Census {
    QHash<int, int> copies; // item id -> complete, identical copies at final names
    QStringList strays;     // files at final names that are no complete original
    QStringList partials;   // paths with a temporary name of a copy in progress
};

} // namespace

// A row fills a desktop, then repeats: start a child, kill it, take a census of both folders and
// compare it with the contents kept in memory. Files are matched by content because their place,
// and on a name clash their name, is up to the tidy. The folders are not reset between rounds, so
// each child meets what the killed one left behind.
class KilledTidyTest : public QObject {
    Q_OBJECT

private:
    std::mt19937 m_random;
    // Item id, from 1 up, to the full content expected of it; verify() looks for each of these.
    QHash<int, QByteArray> m_contents;
    QHash<QString, QByteArray> m_alreadyArchived; // path in the archive -> its content

    static QString fileName(int i) {
        // The number picks the extension by its remainder: 7 gives .txt, 8 gives .jpg, and 13
        // gives none at all.
        static const char* const extensions[] = {".txt", ".jpg", ".pdf", ".zip", ".mp3", ".py", ""};
        return QStringLiteral("file %1%2")
            .arg(i, 4, 10, QLatin1Char('0'))
            .arg(QLatin1String(extensions[i % 7]));
    }

    // About 3000 items: files of mixed kinds, and folders with files (and a folder) inside.
    bool makeDesktop(const QString& desktop) {
        // Ids run on through all folders: 2880 loose files, 20 x 5 in folders and 10 x 2 in inner
        // folders make 3000 files, in 2900 entries on the desktop.
        int id = 0;
        const auto add = [&](const QString& path) {
            ++id;
            m_contents.insert(id, contentOf(id));
            return writeFile(path, m_contents.value(id));
        };
        for (int i = 1; i <= 2880; ++i) {
            if (!add(desktop + QLatin1Char('/') + fileName(i)))
                return false;
        }
        for (int f = 1; f <= 20; ++f) {
            const QString folder = QStringLiteral("%1/Folder %2").arg(desktop).arg(f);
            for (int i = 1; i <= 5; ++i) {
                if (!add(QStringLiteral("%1/part %2.txt").arg(folder).arg(i)))
                    return false;
            }
            // Every second folder gets another level, so that moving a folder has to bring nested
            // files along.
            if (f % 2 == 0 && !(add(folder + QStringLiteral("/Inner/deep 1.txt")) &&
                                add(folder + QStringLiteral("/Inner/deep 2.jpg"))))
                return false;
        }
        return true;
    }

    // Items whose name is already taken in their archive folder: those must keep their content.
    bool archiveAhead(const TidyOptions& options, const QDateTime& now) {
        const QString day = options.archiveRoot + QLatin1Char('/') + Tidier::path(now, options.grouping);
        // Three names spread over the desktop, with different extensions: `file 0007.txt`, `file
        // 1499.jpg` and `file 2876`.
        for (const int i : {7, 1499, 2876}) {
            const QString name = fileName(i);
            // Asking Tidier for the kind puts the file exactly where the tidy will want to put the
            // item. The items have to exist already, so makeDesktop() comes first.
            const QString kind = Tidier::kind(options.source + QLatin1Char('/') + name);
            const QString taken = day + QLatin1Char('/') + kind + QLatin1Char('/') + name;
            const QByteArray content = "already archived as " + name.toUtf8();
            if (!writeFile(taken, content))
                return false;
            m_alreadyArchived.insert(taken, content);
        }
        return true;
    }

    // Sorts every regular file below `folders` into one of three groups; files archived ahead and
    // still unchanged are left out.
    Census census(const QStringList& folders) const {
        namespace fs = std::filesystem;
        Census found;
        for (const QString& folder : folders) {
            std::error_code error;
            for (fs::recursive_directory_iterator it(QFile::encodeName(folder).toStdString(), error), end;
                 !error && it != end; it.increment(error)) {
                if (!it->is_regular_file(error))
                    continue;
                const QString path = QFile::decodeName(QByteArray::fromStdString(it->path().string()));
                // The folder and its slash are cut off first, so that the temporary folder's own
                // path cannot be taken for a partial copy.
                if (isPartialPath(path.mid(folder.size() + 1))) {
                    found.partials.append(path);
                    continue;
                }
                const QByteArray content = readFile(path);
                // An archived file that was changed does not pass here; it has no item header
                // either and ends up among the strays.
                if (m_alreadyArchived.contains(path) && m_alreadyArchived.value(path) == content)
                    continue;
                // The id stands between the 14 characters of the header and the line break: for
                // item 25 the break is at 16, which leaves 2 characters. Text that is no number
                // gives 0, which no item has.
                const int id =
                    content.startsWith(itemHeader)
                        ? content.mid(itemHeader.size(), content.indexOf('\n') - itemHeader.size()).toInt()
                        : 0;
                // The whole content is compared, so a file cut short behind an intact header is a
                // stray, not a copy.
                if (id > 0 && m_contents.value(id) == content)
                    ++found.copies[id];
                else
                    found.strays.append(path);
            }
            // A walk that broke off counts as a stray, because the census would otherwise be
            // incomplete without a sign of it.
            if (error)
                found.strays.append(QStringLiteral("%1 (unreadable: %2)")
                                        .arg(folder, QString::fromStdString(error.message())));
        }
        return found;
    }

    // Every original at least once (exactly once within one file system), no
    // incomplete or foreign file at a final name, the archived names untouched.
    void verify(const TidyOptions& options, bool acrossFileSystems, const QString& when) const {
        const Census found = census({options.source, options.archiveRoot});
        QVERIFY2(found.strays.isEmpty(), qPrintable(when + QStringLiteral(": not an intact original: ") +
                                                    found.strays.mid(0, 5).join(u", ")));
        // Within one file system a move is a rename, which needs no temporary copy; finding one
        // means the wrong way was taken.
        if (!acrossFileSystems)
            QVERIFY2(found.partials.isEmpty(),
                     qPrintable(when + QStringLiteral(": a copy within one file system: ") +
                                found.partials.value(0)));
        QStringList lost;
        QStringList doubled;
        // Goes through the expected items, not the found ones: value() gives 0 for an id the
        // census never met, and that is a lost item.
        for (auto it = m_contents.cbegin(); it != m_contents.cend(); ++it) {
            const int copies = found.copies.value(it.key());
            if (copies == 0)
                lost.append(QString::number(it.key()));
            else if (copies > 1)
                doubled.append(QString::number(it.key()));
        }
        QVERIFY2(lost.isEmpty(),
                 qPrintable(when + QStringLiteral(": lost items ") + lost.mid(0, 10).join(u", ")));
        // Across file systems a kill between a copy and the removal of its source leaves both.
        QVERIFY2(acrossFileSystems || doubled.isEmpty(),
                 qPrintable(when + QStringLiteral(": items there twice ") + doubled.mid(0, 10).join(u", ")));
        // The census passes over unchanged archived files and cannot tell when one is gone, so
        // each is read again here.
        for (auto it = m_alreadyArchived.cbegin(); it != m_alreadyArchived.cend(); ++it)
            QVERIFY2(readFile(it.key()) == it.value(),
                     qPrintable(when + QStringLiteral(": overwritten ") + it.key()));
        if (!found.partials.isEmpty() || !doubled.isEmpty())
            qInfo("%s: %lld files of partial copies, %lld items in two places", qPrintable(when),
                  qint64(found.partials.size()), qint64(doubled.size()));
    }

    static bool startChild(QProcess& child, const TidyOptions& options, const QDateTime& now) {
        // Warnings of the child appear in the output of the test, where they help to explain a
        // failed round.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With the program name these make the five arguments main() looks for, in the order
        // tidyAsChild() reads them.
        child.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(childFlag), options.source, options.archiveRoot,
                     QString::number(now.toMSecsSinceEpoch())});
        return child.waitForStarted();
    }

private Q_SLOTS:
    void initTestCase() { m_random.seed(TestSupport::randomSeed()); }

    // QtTest calls this before each row. Contents left from the row before would be reported as
    // lost items.
    void init() {
        m_contents.clear();
        m_alreadyArchived.clear();
    }

    void nothingLostNothingOverwritten_data() {
        QTest::addColumn<QString>("desktopBase");
        QTest::addColumn<QString>("archiveBase");
        QTest::addColumn<bool>("acrossFileSystems");
        QTest::addColumn<bool>("finish"); // run once more to the end (too slow with copies flushed to disk)
        const QString disk = QDir::tempPath();
        const QString tmpfs = QStringLiteral("/dev/shm");
        QTest::newRow("one file system") << disk << disk << false << true;
        QTest::newRow("desktop on tmpfs, archive on disk") << tmpfs << disk << true << false;
        QTest::newRow("desktop on disk, archive on tmpfs") << disk << tmpfs << true << true;
    }

    void nothingLostNothingOverwritten() {
        QFETCH(QString, desktopBase);
        QFETCH(QString, archiveBase);
        QFETCH(bool, acrossFileSystems);
        QFETCH(bool, finish);

        const QString pattern = QStringLiteral("/sorvanel-killed-XXXXXX");
        // Separate temporary folders, also on one file system; both are removed when the row ends,
        // with whatever a killed child left inside.
        QTemporaryDir desktopDir(desktopBase + pattern);
        QTemporaryDir archiveDir(archiveBase + pattern);
        QVERIFY2(desktopDir.isValid() && archiveDir.isValid(), "temporary folders");
        const TidyOptions options = optionsFor(desktopDir.filePath(QStringLiteral("Desktop")),
                                               archiveDir.filePath(QStringLiteral("Archive")));
        QVERIFY(QDir().mkpath(options.source));
        if (acrossFileSystems &&
            TestSupport::deviceOf(desktopDir.path()) == TestSupport::deviceOf(archiveDir.path()))
            QSKIP(qPrintable(desktopBase + QStringLiteral(" and ") + archiveBase +
                             QStringLiteral(" are one file system")));

        // Taken once for the row: the archive prepared ahead, the candidates and all the children
        // have to agree on the dated folder.
        const QDateTime now = QDateTime::currentDateTime();
        // The order matters: archiveAhead() asks for the kind of items makeDesktop() has written.
        QVERIFY2(makeDesktop(options.source) && archiveAhead(options, now), "the desktop could not be made");
        // Checks the starting point, so that a later failure can be put down to the tidy.
        verify(options, acrossFileSystems, QStringLiteral("before the tidy"));
        // A failed check inside verify() leaves just that function, so the row has to stop itself
        // here and after each round.
        if (QTest::currentTestFailed())
            return;

        int killedMidRun = 0;
        for (int round = 1; round <= rounds; ++round) {
            const QStringList waiting = Tidier::candidates(options, now);
            if (waiting.isEmpty())
                break;
            QProcess child;
            QVERIFY2(startChild(child, options, now), qPrintable(child.errorString()));
            const int delay = std::uniform_int_distribution<int>(0, maxKillDelayMs)(m_random);
            // Drawn from 1 to the number waiting. With 2900 waiting and 1000 drawn, the limit
            // passed on is 1900 items left; a draw of 2900 gives 0.
            const qsizetype enough = std::uniform_int_distribution<qsizetype>(1, waiting.size())(m_random);
            // A random moment of the run: `delay` after its first move, or earlier once
            // `enough` items have left (a run within one file system is over long before 300 ms).
            const qint64 waited = TestSupport::killAfterFirstMove(
                child, waiting.first(), waiting.first().section(QLatin1Char('/'), 0, -2), delay,
                waiting.size() - enough);
            // The child has to be gone before anything is counted, or files could still move
            // during the census.
            QVERIFY(child.waitForFinished(10000));
            // QProcess reports an end by a signal as CrashExit. A child that was faster than the
            // kill has to have exited with 0, which means no failed move.
            const bool killed = child.exitStatus() == QProcess::CrashExit;
            if (!killed)
                QCOMPARE(child.exitCode(), 0);
            const qsizetype left = Tidier::candidates(options, now).size();
            // A kill after the last move would prove little, so just those with items still
            // waiting are counted.
            if (killed && left > 0)
                ++killedMidRun;
            qInfo("round %d: %s %lld ms after the first move (drawn: %d ms or %lld items), %lld of %lld "
                  "items moved",
                  round, killed ? "killed" : "finished", waited, delay, qint64(enough),
                  qint64(waiting.size() - left), qint64(waiting.size()));
            verify(options, acrossFileSystems, QStringLiteral("after round %1").arg(round));
            if (QTest::currentTestFailed())
                return;
        }
        // If all children finished before they were killed, the checks above have passed without
        // testing an interruption, and the row must not count as a success.
        QVERIFY2(killedMidRun > 0, "no round was killed while items were still waiting");

        // Shows that the leftovers of a killed run do not block a later one: it has to end by
        // itself, without failures, and leave the desktop with no candidates.
        if (finish) {
            QProcess child;
            QVERIFY2(startChild(child, options, now), qPrintable(child.errorString()));
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            QCOMPARE(Tidier::candidates(options, now), QStringList());
            verify(options, acrossFileSystems, QStringLiteral("after a last tidy"));
        }
    }
};

int main(int argc, char** argv) {
    // Decided before anything else: QtTest would not know the flag, and the child makes its own
    // QCoreApplication, of which a process can have one at a time.
    if (argc == 5 && std::strcmp(argv[1], childFlag) == 0)
        return tidyAsChild(argv);
    QCoreApplication app(argc, argv);
    KilledTidyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KilledTidy.moc"
