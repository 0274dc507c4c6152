#include "NoReplaceRename.h"
#include "SafeMove.h"
#include "TestSupport.h"
#include "TreeCopy.h"
#include "TreeRemove.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using TestSupport::exists;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

QByteArray local(const QString& path) {
    return QFile::encodeName(path);
}

QStringList entries(const QString& folder) {
    QStringList names;
    if (DIR* dir = ::opendir(local(folder).constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name != "."_L1 && name != ".."_L1)
                names.append(name);
        }
        ::closedir(dir);
    }
    names.sort();
    return names;
}

QStringList partials(const QString& folder) {
    return entries(folder).filter(QRegularExpression(u"^"_s + QLatin1String(SafeMove::partialPrefix)));
}

// Everything a move must keep, per path below `root`: type, mode, modification time,
// and the content or link target.
void describe(const QString& path, const QString& relative, QMap<QString, QString>& out) {
    struct stat st {};
    if (::lstat(local(path).constData(), &st) != 0) {
        out.insert(relative, u"missing"_s);
        return;
    }
    QString text =
        u"mode %1 mtime %2.%3"_s.arg(st.st_mode, 0, 8).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
    if (S_ISREG(st.st_mode)) {
        text +=
            u" sha256 "_s +
            QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex());
    } else if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(local(path).constData(), target, sizeof target);
        text += u" -> "_s + QFile::decodeName(QByteArray(target, n < 0 ? 0 : n));
    } else if (S_ISDIR(st.st_mode)) {
        for (const QString& name : entries(path))
            describe(path + u'/' + name, relative + u'/' + name, out);
    }
    out.insert(relative, text);
}

QMap<QString, QString> snapshot(const QString& root) {
    QMap<QString, QString> out;
    describe(root, u"."_s, out);
    return out;
}

bool setTime(const QString& path, qint64 seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 123456789}};
    return ::utimensat(AT_FDCWD, local(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool makeLink(const QString& target, const QString& path) {
    return ::symlink(local(target).constData(), local(path).constData()) == 0;
}

// A folder with what a copy most easily gets wrong: nesting, an empty folder, relative
// and dangling links, unusual modes, old times on everything.
bool makeTree(const QString& root) {
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char(i * 7919 % 251));
    const bool made = writeFile(root + u"/notes.txt"_s, "hello\n") &&
                      writeFile(root + u"/sub/deep/tool.sh"_s, "#!/bin/sh\n") &&
                      writeFile(root + u"/sub/private.key"_s, binary) && QDir().mkpath(root + u"/empty"_s) &&
                      makeLink(u"deep/tool.sh"_s, root + u"/sub/tool link"_s) &&
                      makeLink(u"../nowhere"_s, root + u"/dangling"_s) &&
                      ::chmod(local(root + u"/sub/deep/tool.sh"_s).constData(), 0755) == 0 &&
                      ::chmod(local(root + u"/sub/private.key"_s).constData(), 0600) == 0 &&
                      ::chmod(local(root + u"/sub"_s).constData(), 0750) == 0;
    if (!made)
        return false;
    // Children before their folders, since creating an entry changes the folder's time.
    const QStringList order = {u"/notes.txt"_s,
                               u"/sub/deep/tool.sh"_s,
                               u"/sub/private.key"_s,
                               u"/sub/tool link"_s,
                               u"/dangling"_s,
                               u"/sub/deep"_s,
                               u"/sub"_s,
                               u"/empty"_s,
                               QString()};
    qint64 seconds = 981173106; // 2001-02-03
    for (const QString& relative : order) {
        if (!setTime(root + relative, seconds += 86400))
            return false;
    }
    return true;
}

enum class Kind { File, Folder, DanglingLink };

bool makeItem(Kind kind, const QString& path) {
    switch (kind) {
    case Kind::File:
        return writeFile(path, "content\n") && ::chmod(local(path).constData(), 0640) == 0 &&
               setTime(path, 1000000000);
    case Kind::Folder:
        return makeTree(path);
    case Kind::DanglingLink:
        return makeLink(u"missing target"_s, path) && setTime(path, 1000000000);
    }
    return false;
}

enum class Route { Rename, Fallback, Across };

// Within one file system the fallback is called directly: every file system here takes the flag.
SafeMove::Outcome moveBy(Route route, const QString& from, const QString& to) {
    if (route != Route::Fallback)
        return SafeMove::move(from, to);
    const int error = NoReplaceRename::renameWithoutFlag(AT_FDCWD, local(from).constData(), AT_FDCWD,
                                                         local(to).constData());
    return {error == 0, error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error))};
}

QString routeName(Route route) {
    switch (route) {
    case Route::Rename:
        return u"rename"_s;
    case Route::Fallback:
        return u"without the flag"_s;
    case Route::Across:
        return u"across"_s;
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Route)

class TestSafeMove : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_disk; // under /tmp
    std::unique_ptr<QTemporaryDir> m_shm;  // under /dev/shm, another file system
    QStringList m_mounts;
    QStringList m_immutable;
    int m_error = 0; // why the last mount or flag change was refused

    QString disk(const QString& name) const { return m_disk->filePath(name); }
    QString shm(const QString& name) const { return m_shm->filePath(name); }

    // The folder below the other file system, for a route.
    QString destinationFolder(Route route) const {
        return route == Route::Across ? m_shm->path() : disk(u"dest"_s);
    }

    // Mounts a tmpfs of its own at a new folder; empty when mounting is refused.
    QString mountTmpfs(const QString& name, unsigned long flags, const char* options) {
        const QString folder = disk(name);
        if (!QDir().mkpath(folder) ||
            ::mount("tmpfs", local(folder).constData(), "tmpfs", flags, options) != 0) {
            m_error = errno;
            return {};
        }
        m_mounts.append(folder);
        return folder;
    }

    bool setImmutable(const QString& path, bool on) {
        const int fd = ::open(local(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        m_error = done ? 0 : errno;
        if (fd >= 0)
            ::close(fd);
        if (done && on)
            m_immutable.append(path);
        return done;
    }

private Q_SLOTS:
    void init() {
        m_disk = std::make_unique<QTemporaryDir>(u"/tmp/sorvanel-safemove-XXXXXX"_s);
        m_shm = std::make_unique<QTemporaryDir>(u"/dev/shm/sorvanel-safemove-XXXXXX"_s);
        QVERIFY(m_disk->isValid() && m_shm->isValid());
        QVERIFY(QDir().mkpath(disk(u"dest"_s)));
        struct stat a {
        }, b{};
        QVERIFY(::stat(local(m_disk->path()).constData(), &a) == 0 &&
                ::stat(local(m_shm->path()).constData(), &b) == 0);
        if (a.st_dev == b.st_dev)
            QSKIP("/tmp and /dev/shm are one file system here: nothing to move across");
    }

    void cleanup() {
        for (const QString& path : std::as_const(m_immutable))
            setImmutable(path, false);
        m_immutable.clear();
        for (const QString& folder : std::as_const(m_mounts))
            ::umount2(local(folder).constData(), MNT_DETACH);
        m_mounts.clear();
        m_disk.reset();
        m_shm.reset();
    }

    void movesItem_data() {
        QTest::addColumn<Route>("route");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("fromShm");
        const QList<std::pair<Kind, QString>> kinds = {
            {Kind::File, u"file"_s}, {Kind::Folder, u"folder"_s}, {Kind::DanglingLink, u"dangling link"_s}};
        for (const auto& [kind, kindName] : kinds) {
            QTest::addRow("rename: %s", qPrintable(kindName)) << Route::Rename << kind << false;
            QTest::addRow("without the flag: %s", qPrintable(kindName)) << Route::Fallback << kind << false;
            QTest::addRow("across to /dev/shm: %s", qPrintable(kindName)) << Route::Across << kind << false;
            QTest::addRow("across from /dev/shm: %s", qPrintable(kindName)) << Route::Across << kind << true;
        }
    }

    void movesItem() {
        QFETCH(Route, route);
        QFETCH(Kind, kind);
        QFETCH(bool, fromShm);
        const QString from = fromShm ? shm(u"item"_s) : disk(u"item"_s);
        const QString folder = fromShm ? disk(u"dest"_s) : destinationFolder(route);
        const QString to = folder + u"/moved"_s;
        QVERIFY(makeItem(kind, from));
        const auto before = snapshot(from);

        const SafeMove::Outcome outcome = moveBy(route, from, to);

        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QVERIFY(outcome.error.isEmpty());
        QVERIFY2(!exists(from), "the original is still there");
        QCOMPARE(snapshot(to), before);
        QCOMPARE(partials(folder), QStringList());
    }

    void neverReplaces_data() {
        QTest::addColumn<Route>("route");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("taken"); // what is already at the destination
        for (Route route : {Route::Rename, Route::Fallback, Route::Across}) {
            for (Kind kind : {Kind::File, Kind::Folder}) {
                for (const char* taken : {"file", "empty folder", "folder", "dangling link"}) {
                    QTest::addRow("%s: %s onto %s", qPrintable(routeName(route)),
                                  kind == Kind::File ? "file" : "folder", taken)
                        << route << kind << QString::fromLatin1(taken);
                }
            }
        }
    }

    void neverReplaces() {
        QFETCH(Route, route);
        QFETCH(Kind, kind);
        QFETCH(QString, taken);
        const QString from = disk(u"item"_s);
        const QString folder = destinationFolder(route);
        const QString to = folder + u"/taken"_s;
        QVERIFY(makeItem(kind, from));
        if (taken == "file"_L1)
            QVERIFY(writeFile(to, "keep me"));
        else if (taken == "empty folder"_L1)
            QVERIFY(QDir().mkpath(to));
        else if (taken == "folder"_L1)
            QVERIFY(writeFile(to + u"/inside.txt"_s, "keep me"));
        else
            QVERIFY(makeLink(u"elsewhere"_s, to));
        const auto source = snapshot(from);
        const auto destination = snapshot(to);

        const SafeMove::Outcome outcome = moveBy(route, from, to);

        QVERIFY2(!outcome.ok, "an existing item was replaced");
        QCOMPARE(outcome.error, QString::fromLocal8Bit(std::strerror(EEXIST)));
        QCOMPARE(snapshot(from), source);
        QCOMPARE(snapshot(to), destination);
        QCOMPARE(partials(folder), QStringList());
    }

    // The kernel answers EINVAL here, as it does for a file system without the flag;
    // the fallback must refuse too and leave no placeholder inside.
    void refusesFolderIntoItself() {
        const QString from = disk(u"item"_s);
        QVERIFY(makeTree(from));
        auto before = snapshot(from);

        const SafeMove::Outcome outcome = SafeMove::move(from, from + u"/sub/inside"_s);

        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.error, QString::fromLocal8Bit(std::strerror(EINVAL)));
        // The time of the folder that was to hold it may change: the placeholder came and went.
        auto after = snapshot(from);
        before.remove(u"./sub"_s);
        after.remove(u"./sub"_s);
        QCOMPARE(after, before);
        QCOMPARE(entries(from + u"/sub"_s), (QStringList{u"deep"_s, u"private.key"_s, u"tool link"_s}));
    }

    void refusesPipesAcross_data() {
        QTest::addColumn<bool>("inFolder");
        QTest::newRow("fifo") << false;
        QTest::newRow("folder holding a fifo") << true;
    }

    void refusesPipesAcross() {
        QFETCH(bool, inFolder);
        const QString from = disk(u"item"_s);
        if (inFolder)
            QVERIFY(makeTree(from));
        const QString fifo = inFolder ? from + u"/sub/deep/pipe"_s : from;
        QVERIFY(::mkfifo(local(fifo).constData(), 0644) == 0);
        const auto before = snapshot(from);

        const SafeMove::Outcome outcome = SafeMove::move(from, shm(u"moved"_s));

        QVERIFY(!outcome.ok);
        QVERIFY(outcome.error.contains("cannot be copied"_L1));
        QCOMPARE(snapshot(from), before);
        QCOMPARE(entries(m_shm->path()), QStringList());
    }

    void refusesMountPoints_data() {
        QTest::addColumn<QString>("mountAt"); // below the item
        QTest::newRow("a mount point") << QString();
        QTest::newRow("a folder holding a mount point") << u"/sub/mounted"_s;
    }

    // A move across file systems removes what it copied: never the contents of a mount.
    void refusesMountPoints() {
        QFETCH(QString, mountAt);
        const QString from = disk(u"item"_s);
        if (!mountAt.isEmpty())
            QVERIFY(makeTree(from));
        if (mountTmpfs(u"item"_s + mountAt, 0, "size=1m").isEmpty())
            QSKIP(qPrintable(
                u"cannot mount a tmpfs here (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(m_error)))));
        QVERIFY(writeFile(from + mountAt + u"/on the mount.txt"_s, "keep me"));
        const auto before = snapshot(from);

        const SafeMove::Outcome outcome = SafeMove::move(from, shm(u"moved"_s));

        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.error.contains("mount point"_L1), qPrintable(outcome.error));
        QCOMPARE(snapshot(from), before);
        QCOMPARE(entries(m_shm->path()), QStringList());
    }

    void destinationTooSmall_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("3 MB file") << false;
        QTest::newRow("folder larger than the space") << true;
    }

    void destinationTooSmall() {
        QFETCH(bool, folder);
        const QString small = mountTmpfs(u"small"_s, 0, "size=1m");
        if (small.isEmpty())
            QSKIP(qPrintable(u"cannot mount a small tmpfs here (%1)"_s.arg(
                QString::fromLocal8Bit(std::strerror(m_error)))));
        const QString from = disk(u"item"_s);
        QByteArray chunk;
        for (int i = 0; i < 256 * 1024; ++i)
            chunk.append(char(i * 31 % 256));
        if (folder) {
            QVERIFY(makeTree(from));
            for (int i = 0; i < 8; ++i)
                QVERIFY(writeFile(from + u"/big/part %1"_s.arg(i), chunk));
        } else {
            QVERIFY(writeFile(from, chunk.repeated(12)));
        }
        const auto before = snapshot(from);

        const SafeMove::Outcome outcome = SafeMove::move(from, small + u"/moved"_s);

        QVERIFY2(!outcome.ok, "a move into a full file system counted as done");
        QCOMPARE(outcome.error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QCOMPARE(snapshot(from), before);
        QCOMPARE(entries(small), QStringList());
    }

    void readOnlyEnds_data() {
        QTest::addColumn<bool>("readOnlyOrigin"); // else the destination is read-only
        QTest::addColumn<bool>("folder");
        QTest::newRow("read-only destination: file") << false << false;
        QTest::newRow("read-only destination: folder") << false << true;
        QTest::newRow("read-only origin: file") << true << false;
        QTest::newRow("read-only origin: folder") << true << true;
    }

    // A copy whose original cannot be removed is taken back, so nothing appears twice.
    void readOnlyEnds() {
        QFETCH(bool, readOnlyOrigin);
        QFETCH(bool, folder);
        const QString mount = mountTmpfs(u"ro"_s, 0, "size=8m");
        if (mount.isEmpty())
            QSKIP(qPrintable(
                u"cannot mount a tmpfs here (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(m_error)))));
        const QString from = readOnlyOrigin ? mount + u"/item"_s : disk(u"item"_s);
        const QString to = readOnlyOrigin ? shm(u"moved"_s) : mount + u"/moved"_s;
        QVERIFY(makeItem(folder ? Kind::Folder : Kind::File, from));
        if (::mount(nullptr, local(mount).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            QSKIP("cannot make a mount read-only here");
        const auto before = snapshot(from);

        const SafeMove::Outcome outcome = SafeMove::move(from, to);

        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.error, QString::fromLocal8Bit(std::strerror(EROFS)));
        QCOMPARE(snapshot(from), before);
        QVERIFY2(!exists(to), "a copy was left beside its original");
        QCOMPARE(partials(QFileInfo(to).path()), QStringList());
    }

    void originalThatWillNotGo_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file: the copy is taken back") << false;
        QTest::newRow("folder partly removed: the copy stays") << true;
    }

    void originalThatWillNotGo() {
        QFETCH(bool, folder);
        const QString from = disk(u"item"_s);
        const QString to = shm(u"moved"_s);
        QVERIFY(makeItem(folder ? Kind::Folder : Kind::File, from));
        const QString stuck = folder ? from + u"/sub/private.key"_s : from;
        const auto before = snapshot(from);
        if (!setImmutable(stuck, true))
            QSKIP(qPrintable(u"cannot make a file immutable here (%1)"_s.arg(
                QString::fromLocal8Bit(std::strerror(m_error)))));
        const QString reason = QString::fromLocal8Bit(std::strerror(EPERM));
        if (folder)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(u"Sorvanel: could not remove the original of item: "_s + reason));

        const SafeMove::Outcome outcome = SafeMove::move(from, to);

        if (folder) {
            QVERIFY2(outcome.ok, qPrintable(outcome.error));
            QCOMPARE(snapshot(to), before);
            QVERIFY(exists(stuck));
            QCOMPARE(entries(from), QStringList{u"sub"_s});
            QCOMPARE(entries(from + u"/sub"_s), QStringList{u"private.key"_s});
        } else {
            QVERIFY(!outcome.ok);
            QCOMPARE(outcome.error, reason);
            QCOMPARE(snapshot(from), before);
            QVERIFY2(!exists(to), "the copy of a file that could not be removed stayed");
        }
        QCOMPARE(partials(m_shm->path()), QStringList());
    }

    // Whatever was written or added after its copy was taken is not removed with the original.
    void originalChangedMeanwhile() {
        const QString from = disk(u"item"_s);
        QVERIFY(makeTree(from));
        const int source = ::open(local(m_disk->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int target = ::open(local(m_shm->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(source >= 0 && target >= 0);
        CopyRecord record;
        const SafeMove::Outcome copied = TreeCopy::copy(source, "item", target, "copy", record);
        QVERIFY2(copied.ok, qPrintable(copied.error));
        QVERIFY(writeFile(from + u"/notes.txt"_s, "rewritten\n"));
        QVERIFY(writeFile(from + u"/sub/deep/new.txt"_s, "new\n"));

        const TreeRemove::Result removal = TreeRemove::removeOriginal(source, "item", record);
        ::close(source);
        ::close(target);

        QVERIFY(!removal.complete());
        QVERIFY2(removal.error.contains("changed"_L1), qPrintable(removal.error));
        QCOMPARE(readFile(from + u"/notes.txt"_s), QByteArray("rewritten\n"));
        QCOMPARE(entries(from + u"/sub/deep"_s), (QStringList{u"new.txt"_s, u"tool.sh"_s}));
        QCOMPARE(entries(from + u"/sub"_s), QStringList{u"deep"_s});
        QCOMPARE(entries(from), (QStringList{u"notes.txt"_s, u"sub"_s}));
    }

    void names_data() {
        QTest::addColumn<bool>("across");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fits");
        const QList<std::tuple<const char*, QString, bool>> names = {
            {"spaces", u"my notes (final).txt"_s, true},
            {"non-ASCII letters", u"Über café ČŘ 文件 ✓.txt"_s, true},
            {"newline", u"first\nsecond"_s, true},
            {"leading dash", u"-rf --help"_s, true},
            {"255 bytes", QString(255, u'n'), true},
            {"255 bytes of two-byte letters", QString(127, u'é') + u'x', true},
            {"256 bytes", QString(256, u'n'), false},
        };
        for (bool across : {false, true}) {
            for (const auto& [row, name, fits] : names)
                QTest::addRow("%s: %s", across ? "across" : "within", row) << across << name << fits;
        }
    }

    void names() {
        QFETCH(bool, across);
        QFETCH(QString, name);
        QFETCH(bool, fits);
        const QString from = disk(fits ? name : u"short name"_s);
        const QString folder = destinationFolder(across ? Route::Across : Route::Rename);
        QVERIFY(writeFile(from, "payload"));

        const SafeMove::Outcome outcome = SafeMove::move(from, folder + u'/' + name);

        QCOMPARE(outcome.ok, fits);
        if (fits) {
            QVERIFY(!exists(from));
            QCOMPARE(readFile(folder + u'/' + name), QByteArray("payload"));
        } else {
            QCOMPARE(outcome.error, QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)));
            QCOMPARE(readFile(from), QByteArray("payload"));
        }
        QCOMPARE(entries(folder), fits ? QStringList{name} : QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSafeMove)
#include "tst_SafeMove.moc"
