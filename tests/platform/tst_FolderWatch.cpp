// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderWatch.h"
#include "TestSupport.h"

#include <QThreadPool>
#include <QtTest>

#include <sys/stat.h>
#include <thread>

// Exercises FolderWatch on real folders inside a temporary directory that is made anew for every
// row. A typical test sets up a watch, spies on its changed signal, alters the disk and lets the
// event loop deliver the notifications. watch() and attach() are tried on a folder that exists,
// follow() on a path whose folder may vanish and come back. Where the exact number of signals
// matters, settle() runs before the count is taken, so that a late one would still be seen.
class FolderWatchTest : public QObject {
    Q_OBJECT

public:
    // Each value has a row in entryChanges_data() and a case in entryChanges(); a new one needs
    // both.
    enum class Change { create, remove, renameIn, moveOut, renameInside, chmod, write, makeFolder };
    Q_ENUM(Change)
    enum class Loss { deleted, movedAway, missingAtStart, parentMissingAtStart, replacedByAFile };
    Q_ENUM(Loss)

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The watched folder, one level below m_dir, which leaves room beside it for files that have
    // to lie outside the watch.
    QString m_folder;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString inFolder(const QString& name) const { return m_folder + QLatin1Char('/') + name; }

    // Lets every pending notification through without waiting for anything new.
    static void settle() {
        // processEvents() returns when nothing is pending. The further rounds pick up events that
        // handling the earlier ones brought about.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init() {
        // The assignment destroys the directory of the previous row, which deletes it from the
        // disk with all it holds.
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = path(QStringLiteral("Desktop"));
        QVERIFY(QDir().mkdir(m_folder));
    }

    // Paused, a burst of changes wakes no one, even past the kernel's queue; resuming
    // delivers it as one change.
    void pausedWatchDeliversOnceOnResuming() {
        FolderWatch watch;
        QSignalSpy spy(&watch, &FolderWatch::changed);
        QVERIFY(watch.watch(m_folder));
        watch.setPaused(true);
        for (int i = 0; i < 20000; ++i) // more events than the default queue holds
            QVERIFY(::mkdir(QFile::encodeName(inFolder(QString::number(i))).constData(), 0700) == 0);
        settle();
        QCOMPARE(spy.count(), 0);
        watch.setPaused(false);
        // Checked before any event is handled, so the signal has to come from within
        // setPaused(false). The settle() that follows must not bring a second one for the same
        // burst.
        QCOMPARE(spy.count(), 1);
        settle();
        QCOMPARE(spy.count(), 1);
        // Changes that overran the queue during the pause must not end the watch.
        QVERIFY(watch.isWatching());
    }

    void entryChanges_data() {
        QTest::addColumn<Change>("change");
        QTest::newRow("file created") << Change::create;
        QTest::newRow("file deleted") << Change::remove;
        QTest::newRow("file renamed in from outside") << Change::renameIn;
        QTest::newRow("file moved out") << Change::moveOut;
        QTest::newRow("file renamed inside") << Change::renameInside;
        QTest::newRow("file mode changed") << Change::chmod;
        QTest::newRow("file written") << Change::write;
        QTest::newRow("folder created") << Change::makeFolder;
    }

    void entryChanges() {
        QFETCH(Change, change);
        const QString inside = inFolder(QStringLiteral("notes.txt"));
        const QString outside = path(QStringLiteral("outside.txt"));
        // Both files are made before the watch starts, so their creation can't pass for the change
        // under test; the zero count below confirms it.
        QVERIFY(TestSupport::writeFile(inside));
        QVERIFY(TestSupport::writeFile(outside));

        FolderWatch watch;
        QSignalSpy spy(&watch, &FolderWatch::changed);
        QVERIFY(watch.watch(m_folder));
        settle();
        QCOMPARE(spy.count(), 0);

        switch (change) {
        case Change::create:
            QVERIFY(TestSupport::writeFile(inFolder(QStringLiteral("new.txt"))));
            break;
        case Change::remove:
            QVERIFY(QFile::remove(inside));
            break;
        case Change::renameIn:
            QVERIFY(QFile::rename(outside, inFolder(QStringLiteral("arrived.txt"))));
            break;
        case Change::moveOut:
            QVERIFY(QFile::rename(inside, path(QStringLiteral("left.txt"))));
            break;
        case Change::renameInside:
            QVERIFY(QFile::rename(inside, inFolder(QStringLiteral("renamed.txt"))));
            break;
        case Change::chmod:
            QVERIFY(::chmod(QFile::encodeName(inside).constData(), 0600) == 0);
            break;
        case Change::write: {
            QFile file(inside);
            QVERIFY(file.open(QIODevice::Append));
            // QFile buffers the text. Its destructor at the end of this block writes it out and
            // closes the file, so the change is on disk before the wait begins.
            file.write("more");
            break;
        }
        case Change::makeFolder:
            QVERIFY(QDir().mkdir(inFolder(QStringLiteral("sub"))));
            break;
        }
        // At least one and not exactly one, since a single action can raise several notifications,
        // and they may be read in more than one go.
        QTRY_VERIFY2(spy.count() >= 1, "no change reported");
    }

    // A watch set with watch() belongs to the folder and not to its path: after the rename it
    // still reports what happens inside, at the new place. follow() behaves differently, as
    // followsThePathBack() shows.
    void followsTheFolderWhenRenamed() {
        FolderWatch watch;
        QSignalSpy spy(&watch, &FolderWatch::changed);
        QVERIFY(watch.watch(m_folder));
        const QString moved = path(QStringLiteral("Moved Desktop"));
        QVERIFY(QDir().rename(m_folder, moved));
        QTRY_VERIFY2(spy.count() >= 1, "the folder's own move was not reported");

        spy.clear();
        QVERIFY(TestSupport::writeFile(moved + QStringLiteral("/after.txt")));
        QTRY_VERIFY2(spy.count() >= 1, "a file created at the folder's new place was not reported");
        QVERIFY(watch.isWatching());
    }

    void deletedFolderSignalsOnceAndStops() {
        QVERIFY(TestSupport::writeFile(inFolder(QStringLiteral("a.txt"))));
        QVERIFY(QDir().mkdir(inFolder(QStringLiteral("sub"))));
        FolderWatch watch;
        QSignalSpy spy(&watch, &FolderWatch::changed);
        QVERIFY(watch.watch(m_folder));

        // The removal is complete before the event loop runs again, so the loss of the file, the
        // subfolder and the folder itself is already queued when the watch reads, and has to come
        // out as one signal.
        QVERIFY(QDir(m_folder).removeRecursively());
        QTRY_VERIFY2(!watch.isWatching(), "the watch did not notice its folder was deleted");
        settle();
        QCOMPARE(spy.count(), 1);
    }

    void burstGivesOneSignal() {
        FolderWatch watch;
        QSignalSpy spy(&watch, &FolderWatch::changed);
        QVERIFY(watch.watch(m_folder));
        // Long names make the queue larger than one read, so every event here is read in
        // one go only if the watch drains the whole queue.
        const QString padding(200, QLatin1Char('x'));
        // The names are 206 or 207 characters long, below the usual limit of 255, so the hundred
        // creations alone queue more than 20,000 bytes of names.
        for (int i = 0; i < 100; ++i)
            QVERIFY(TestSupport::writeFile(inFolder(QStringLiteral("%1 %2.txt").arg(i).arg(padding))));
        QTRY_VERIFY(spy.count() >= 1);
        settle();
        QCOMPARE(spy.count(), 1);
    }

    // A followed folder is watched again once a folder is back at its path, however it went,
    // and what it then holds is reported.
    void followsThePathBack_data() {
        QTest::addColumn<Loss>("loss");
        QTest::newRow("deleted, made again") << Loss::deleted;
        QTest::newRow("moved away, made again") << Loss::movedAway;
        QTest::newRow("missing at start, made later") << Loss::missingAtStart;
        QTest::newRow("its parent missing at start too") << Loss::parentMissingAtStart;
        QTest::newRow("a file in its place for a while") << Loss::replacedByAFile;
    }
    void followsThePathBack() {
        QFETCH(Loss, loss);
        const QString parent = path(QStringLiteral("home"));
        const QString followed = parent + QStringLiteral("/Desktop");
        // Sets up three starting states: neither "home" nor "Desktop" for parentMissingAtStart,
        // "home" alone for missingAtStart, and both for the other rows.
        if (loss != Loss::parentMissingAtStart)
            QVERIFY(QDir().mkpath(loss == Loss::missingAtStart ? parent : followed));
        FolderWatch watch;
        QSignalSpy spy(&watch, &FolderWatch::changed);
        // The folder need not be watched yet when follow() returns. The rows that lose it
        // therefore wait for isWatching() first, or they would turn into the case of a folder
        // missing at the start.
        watch.follow(followed);
        switch (loss) {
        case Loss::deleted:
            QTRY_VERIFY(watch.isWatching());
            QVERIFY(QDir(followed).removeRecursively());
            break;
        case Loss::movedAway:
            QTRY_VERIFY(watch.isWatching());
            QVERIFY(QDir().rename(followed, path(QStringLiteral("Old Desktop"))));
            break;
        case Loss::replacedByAFile:
            QTRY_VERIFY(watch.isWatching());
            QVERIFY(QDir(followed).removeRecursively());
            // The watch has to have noticed the deletion before a file takes the name. settle()
            // then lets it come across that file, which it must not take for the folder.
            QTRY_VERIFY(!watch.isWatching());
            QVERIFY(TestSupport::writeFile(followed));
            settle();
            QVERIFY(QFile::remove(followed));
            break;
        case Loss::missingAtStart:
        case Loss::parentMissingAtStart:
            // Its first look has found nothing.
            QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
            // The background work is done by now; what it passed on to this thread is handled
            // here.
            settle();
            break;
        }
        // For movedAway this means that follow() lets go of a renamed folder, where watch() would
        // stay with it.
        QTRY_VERIFY(!watch.isWatching());
        spy.clear();
        // Makes the missing parent as well, so in the parentMissingAtStart row two levels appear
        // in quick succession and the watch has to find the inner one.
        QVERIFY(QDir().mkpath(followed));
        QTRY_VERIFY2(watch.isWatching(), "the folder's return was not noticed");
        QTRY_VERIFY2(spy.count() >= 1, "the folder's return was not reported");

        spy.clear();
        QVERIFY(TestSupport::writeFile(followed + QStringLiteral("/after.txt")));
        QTRY_VERIFY2(spy.count() >= 1, "a file made in the folder that came back was not reported");
        if (loss == Loss::movedAway) {
            // The folder that left is no longer watched.
            spy.clear();
            QVERIFY(TestSupport::writeFile(path(QStringLiteral("Old Desktop/later.txt"))));
            QVERIFY(TestSupport::writeFile(followed + QStringLiteral("/marker.txt")));
            QTRY_VERIFY(spy.count() >= 1);
        }
    }

    void openFailures_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << QStringLiteral("missing");
        QTest::newRow("a file, not a folder") << QStringLiteral("file.txt");
        QTest::newRow("empty path") << QString();
    }

    void openFailures() {
        QFETCH(QString, name);
        QVERIFY(TestSupport::writeFile(path(QStringLiteral("file.txt"))));
        FolderWatch watch;
        // path() with an empty name would give the temporary directory itself, which can be
        // watched, so the empty name is passed on as it is.
        QVERIFY(!watch.watch(name.isEmpty() ? name : path(name)));
        QVERIFY(!watch.isWatching());
        // A descriptor of -1, the usual mark of a failed open, is refused like a bad path.
        QVERIFY(!watch.attach(-1));
    }

    // open() is static and needs neither a FolderWatch nor an event loop, so the part that touches
    // the disk can run elsewhere. The descriptor is all that passes between the threads; the watch
    // and its signals stay on this one.
    void openedOnAnotherThread() {
        int fd = -1;
        std::thread opener([&] { fd = FolderWatch::open(m_folder); });
        // fd may be read only after join(), which ends the other thread's use of it and makes its
        // write visible here.
        opener.join();
        QVERIFY(fd >= 0);

        FolderWatch watch;
        QSignalSpy spy(&watch, &FolderWatch::changed);
        QVERIFY(watch.attach(fd));
        // A watch takes one folder: the second attach() is refused although the folder opens, and
        // the first one has to go on working, as the file written next shows.
        QVERIFY2(!watch.attach(FolderWatch::open(m_folder)), "a second watch was attached");
        QVERIFY(TestSupport::writeFile(inFolder(QStringLiteral("new.txt"))));
        QTRY_VERIFY(spy.count() >= 1);
    }
};

SORVANEL_TEST_GUILESS_MAIN(FolderWatchTest)
#include "tst_FolderWatch.moc"
