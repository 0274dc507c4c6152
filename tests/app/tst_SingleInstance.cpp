// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <future>
#include <memory>
#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A second local user, made with useradd when there is none; nothing where that is refused.
std::optional<uid_t> otherUser() {
    // The account is looked up before anything is made, so one left by an earlier run is reused,
    // and it is found without root. Only making it needs root.
    const char* const name = "sorvanel-other";
    if (const passwd* found = ::getpwnam(name))
        return found->pw_uid;
    if (::getuid() != 0)
        return std::nullopt;
    // The exit status is not looked at: the second lookup decides. Whether useradd is missing,
    // fails or is refused, the name is still unknown afterwards and the caller gets nothing.
    QProcess::execute(
        QStringLiteral("useradd"),
        {QStringLiteral("--system"), QStringLiteral("--no-create-home"), QString::fromLatin1(name)});
    if (const passwd* made = ::getpwnam(name))
        return made->pw_uid;
    return std::nullopt;
}

// Makes one folder with exactly `mode`. The umask cuts the mode given to mkdir but not the one
// given to chmod, so 0777 really comes out as 0777. A path that already exists makes mkdir fail,
// and its mode is then left as it was.
bool makeFolder(const QString& path, mode_t mode) {
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 &&
           ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

// Two objects in one process stand for two copies of the program, so the lock has to hold between
// objects and not just between processes: a lock owned by the process, like a POSIX record lock,
// would let the second object through. Each test works in temporary folders of its own, so a copy
// the user is running is not disturbed.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneCopyHoldsTheLock() {
        QTemporaryDir runtime;
        // Held by pointer so that the first copy can end in the middle of the test while `later`
        // lives on.
        auto running = std::make_unique<SingleInstance>(runtime.path());
        QCOMPARE(running->acquire(), SingleInstance::Claim::running);
        SingleInstance later(runtime.path());
        QVERIFY2(later.acquire() == SingleInstance::Claim::another,
                 "a second copy got the lock while the first holds it");
        // The running copy ends (however it ends, the kernel drops its lock).
        running.reset();
        // The same object asks again: a refused claim must leave it able to get the lock later.
        QVERIFY2(later.acquire() == SingleInstance::Claim::running,
                 "the lock outlived the copy that held it");
    }

    void aLaterLaunchAsksTheRunningCopyToShowItsPanel() {
        QTemporaryDir runtime;
        SingleInstance running(runtime.path());
        QCOMPARE(running.acquire(), SingleInstance::Claim::running);
        // A socket file left by a copy that was killed must not stop the next from listening.
        QFile stale(running.socketPath());
        // An empty ordinary file is enough to stand for the dead socket, since binding a Unix
        // socket to a path that exists fails whatever is there.
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QVERIFY(running.listen());
        // The spy is in place before the request is sent, so the one signal cannot be missed.
        QSignalSpy shown(&running, &SingleInstance::showRequested);

        SingleInstance later(runtime.path());
        QCOMPARE(later.acquire(), SingleInstance::Claim::another);
        // The request blocks until answered, and the answer needs this thread's event loop.
        std::future<bool> answered =
            std::async(std::launch::async, [&later] { return later.requestShow(5000); });
        // Waiting here runs the event loop in which `running` takes the request. Should this check
        // fail and return early, the destructor of `answered` still waits for the thread, and it
        // runs before `later` is destroyed.
        QTRY_COMPARE(shown.count(), 1);
        // No events are handled while get() blocks, so the answer has to be sent by the time the
        // signal has been counted; otherwise the request would run into its time limit.
        QVERIFY(answered.get());
    }

    // With no socket in the folder, a request must come back with false and not wait for ever.
    void nobodyAnswers() {
        QTemporaryDir runtime;
        const SingleInstance later(runtime.path());
        QVERIFY(!later.requestShow(300));
    }

    // What XDG_RUNTIME_DIR and the fallback are, and which folder is used, or the refusal.
    void theRuntimeFolderIsTheUsersAlone_data() {
        QTest::addColumn<QString>("runtime");  // "", or how $XDG_RUNTIME_DIR is made
        QTest::addColumn<QString>("fallback"); // how the fallback is found: "missing" or as above
        QTest::addColumn<QString>("used");     // "runtime", "fallback", or the refusal's words
        QTest::newRow("unset: the fallback is made") << ""
                                                     << "missing"
                                                     << "fallback";
        QTest::newRow("private: used") << "private"
                                       << "missing"
                                       << "runtime";
        // "open" is a folder with mode 0777, owned by the user: only its mode is wrong.
        QTest::newRow("not private: the fallback") << "open"
                                                   << "missing"
                                                   << "fallback";
        QTest::newRow("another user's: the fallback") << "other"
                                                      << "missing"
                                                      << "fallback";
        QTest::newRow("a link: the fallback") << "link"
                                              << "missing"
                                              << "fallback";
        QTest::newRow("fallback not private: refused") << ""
                                                       << "open"
                                                       << "is not private (mode 0777, not 0700)";
        // Both folders are unfit here, and the refusal has to name the fallback's fault, not the
        // first folder's.
        QTest::newRow("fallback another user's: refused") << "open"
                                                          << "other"
                                                          << "belongs to another user";
        QTest::newRow("fallback a link: refused") << ""
                                                  << "link"
                                                  << "is a symbolic link";
        QTest::newRow("fallback a file: refused") << ""
                                                  << "file"
                                                  << "is not a folder";
    }
    // Each row builds the two candidates, lets runtimeFolder() choose, then claims the lock in the
    // outcome, so the choice and the claim are shown to agree.
    void theRuntimeFolderIsTheUsersAlone() {
        QFETCH(QString, runtime);
        QFETCH(QString, fallback);
        QFETCH(QString, used);
        QTemporaryDir scratch;
        const QString target = scratch.filePath(QStringLiteral("private-target"));
        // The links' target is itself private and the user's own, so a link can be turned down
        // only for being a link.
        QVERIFY(makeFolder(target, 0700));
        // Makes a folder of the given kind at `path`; false when the kind needs another user.
        const auto make = [&](const QString& kind, const QString& path) {
            if (kind == QLatin1String("private"))
                return makeFolder(path, 0700);
            if (kind == QLatin1String("open"))
                return makeFolder(path, 0777);
            if (kind == QLatin1String("link"))
                return QFile::link(target, path);
            if (kind == QLatin1String("file")) {
                QFile file(path);
                return file.open(QIODevice::WriteOnly);
            }
            if (kind == QLatin1String("other")) {
                const std::optional<uid_t> other = otherUser();
                if (!other)
                    return false;
                // The mode stays 0700 and the group is left alone (-1), so the owner is the one
                // thing wrong with this folder. Giving a folder away needs root, as making the
                // user does.
                return makeFolder(path, 0700) &&
                       ::chown(QFile::encodeName(path).constData(), *other, -1) == 0;
            }
            // "" and "missing" make nothing, which counts as success.
            return true;
        };
        // An empty path stands for the variable being unset.
        const QString runtimePath =
            runtime.isEmpty() ? QString() : scratch.filePath(QStringLiteral("runtime"));
        const QString fallbackPath = scratch.filePath(QStringLiteral("fallback"));
        // Only the "other" kind may fail for a reason that lies in the machine, so only rows using
        // it are skipped; any other failure is an error.
        if (!make(runtime, runtimePath) || !make(fallback, fallbackPath)) {
            if (runtime == QLatin1String("other") || fallback == QLatin1String("other"))
                QSKIP("needs a second user: useradd was refused (not root?)");
            QFAIL("could not make the folders");
        }

        const SingleInstance::Folder folder = SingleInstance::runtimeFolder(runtimePath, fallbackPath);
        if (used == QLatin1String("runtime") || used == QLatin1String("fallback")) {
            QVERIFY2(folder.problem.isEmpty(), qPrintable(folder.problem));
            // A "missing" fallback was not made above, so in those rows the folder checked below
            // is one that runtimeFolder() had to create.
            QCOMPARE(folder.path, used == QLatin1String("runtime") ? runtimePath : fallbackPath);
            QCOMPARE(SingleInstance::problemWith(folder.path), QString());
            QCOMPARE(SingleInstance(folder.path).acquire(), SingleInstance::Claim::running);
        } else {
            // The message has to tell the user both which folder is meant and what is wrong with
            // it.
            QVERIFY2(folder.problem.contains(fallbackPath) && folder.problem.contains(used),
                     qPrintable(folder.problem));
            // The refused path is given to the constructor directly: acquire() must turn the
            // folder down by itself, even when runtimeFolder() was not asked first.
            QCOMPARE(SingleInstance(fallbackPath).acquire(), SingleInstance::Claim::refused);
        }
        // Nothing was made through a link.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList());
    }

    // A lock that is a link, or another file's second name (the tidy journal's), is
    // never locked: another lock of that file would stand for this copy.
    void aLockThatIsNotAFileOfItsOwnIsRefused_data() {
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("a symbolic link") << false;
        QTest::newRow("a second name of the journal") << true;
    }
    void aLockThatIsNotAFileOfItsOwnIsRefused() {
        QFETCH(bool, hardLink);
        QTemporaryDir runtime;
        QTemporaryDir state;
        // The symbolic link's target is never created, so the link dangles: opening the lock with
        // creation through it would leave a new file here, which the last check looks for.
        const QString journal =
            state.filePath(hardLink ? QStringLiteral("tidy-journal") : QStringLiteral("planted"));
        // Built before the trap is laid, because the instance is what knows the lock's path; the
        // file there must be examined at acquire(), not at construction.
        SingleInstance instance(runtime.path());
        if (hardLink) {
            QFile file(journal);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // A hard link looks like an ordinary file of the user's when opened; its link count,
            // now 2, is what tells it apart. Both temporary folders share a file system, which
            // link() requires.
            QCOMPARE(::link(QFile::encodeName(journal).constData(),
                            QFile::encodeName(instance.lockPath()).constData()),
                     0);
        } else {
            QVERIFY(QFile::link(journal, instance.lockPath()));
        }
        QCOMPARE(instance.acquire(), SingleInstance::Claim::refused);
        // The path in the message lets the user find the file that is in the way.
        QVERIFY2(instance.problem().contains(instance.lockPath()), qPrintable(instance.problem()));
        if (!hardLink)
            QVERIFY2(!QFile::exists(journal), "a file was made where the planted link points");
    }
};

SORVANEL_TEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_SingleInstance.moc"
