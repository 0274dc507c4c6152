// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoReplaceRename.h"
#include "SafeMove.h"
#include "TestSupport.h"
#include "TreeCompare.h"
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
#include <chrono>
#include <cstring>
#include <ctime>
#include <future>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using TestSupport::exists;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Tests moving files, folders and links within a file system and between two of them, against the
// real kernel. The usual path is to build an original under /tmp or /dev/shm, turn it into a map
// of descriptions with snapshot(), run the move, and compare a second snapshot with the first
// while the destination is listed for leftovers. init() gives each data row fresh folders on two
// file systems, and cleanup() undoes hooks, immutable flags and mounts before those folders are
// deleted. Some tests call the copying, comparing and removing steps directly, or act through
// hooks during a move, to change the original between two steps. What needs a privilege or a file
// system feature that is absent here is skipped with a reason.
QByteArray local(const QString& path) {
    return QFile::encodeName(path);
}

// Lists hidden names too, which matters because leftovers must not escape notice. A folder that
// cannot be opened gives the same empty list as one with nothing in it.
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
    // readdir() promises no order, so sorting is what lets callers compare against a fixed list.
    names.sort();
    return names;
}

// Temporary names left in a folder by a move; an empty result is what the tests expect after
// success and failure alike. The prefix is inserted into the pattern as it stands, without
// escaping.
QStringList partials(const QString& folder) {
    return entries(folder).filter(QRegularExpression(u"^"_s + QLatin1String(SafeMove::partialPrefix)));
}

// The l variant sets the attribute on a link itself instead of on its target. Flags of 0 let the
// call create the attribute or replace an existing value, which coversCopies needs when it changes
// a tag.
bool setAttribute(const QString& path, const char* name, const QByteArray& value) {
    return ::lsetxattr(local(path).constData(), name, value.constData(), size_t(value.size()), 0) == 0;
}

// The user attributes of the item at `path`, sorted: " name=hex value" each.
QString userAttributes(const QString& path) {
    // 65536 bytes is the largest attribute list and the largest single value Linux hands out, so
    // one call with a buffer of this size is enough for each.
    QByteArray list(65536, '\0');
    const ssize_t size = ::llistxattr(local(path).constData(), list.data(), size_t(list.size()));
    QStringList found;
    // The kernel returns names that each end in a NUL byte, so the split leaves an empty last
    // piece, which the prefix test below drops. A failed listing returns -1 and counts as no
    // attributes, so an item on a file system without them is described like an item that has
    // none.
    for (const QByteArray& name : list.left(qMax<ssize_t>(size, 0)).split('\0')) {
        // Other namespaces, such as security labels, are set by the system and may differ between
        // file systems, so they stay out of the comparison.
        if (!name.startsWith("user."))
            continue;
        QByteArray value(65536, '\0');
        const ssize_t n =
            ::lgetxattr(local(path).constData(), name.constData(), value.data(), size_t(value.size()));
        // Hex keeps binary values printable and unambiguous: an attribute user.probe holding "1"
        // becomes " user.probe=31".
        found.append(u" %1=%2"_s.arg(QString::fromUtf8(name), QString::fromLatin1(value.left(n).toHex())));
    }
    found.sort();
    return found.join(QString());
}

// Whether a file in `folder` takes a user attribute.
bool holdsUserAttributes(const QString& folder) {
    // The probe adds and removes an entry, which changes the folder's modification time, so it has
    // to run on the folder around an item and not inside an item already described by a snapshot.
    const QString probe = folder + u"/attribute probe"_s;
    const bool holds = writeFile(probe) && setAttribute(probe, "user.probe", "1");
    QFile::remove(probe);
    return holds;
}

// Looks at a link itself, not its target. A failed lookup is marked by inode number 0, and the
// other fields are not to be relied on then.
struct stat statOf(const QString& path) {
    struct stat st {};
    if (::lstat(local(path).constData(), &st) != 0)
        st.st_ino = 0;
    return st;
}

// A file of `size` bytes with two short runs of data and holes between and after them.
bool makeSparse(const QString& path, off_t size) {
    // O_EXCL makes an existing file a failure, so old blocks can never be mistaken for data that
    // belongs in the new sparse file.
    const int fd = ::open(local(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Writing at size / 2 leaves a hole after "head", and ftruncate() extends the file past
    // "middle" without writing: for 64 MiB the second run starts at 32 MiB and the rest is a hole
    // up to the end.
    const bool made = fd >= 0 && ::pwrite(fd, "head", 4, 0) == 4 &&
                      ::pwrite(fd, "middle", 6, size / 2) == 6 && ::ftruncate(fd, size) == 0;
    if (fd >= 0)
        ::close(fd);
    return made;
}

// Everything a move must keep, per path below `root`: type, mode, modification time,
// user attributes, and the content or link target.
void describe(const QString& path, const QString& relative, QMap<QString, QString>& out) {
    struct stat st {};
    if (::lstat(local(path).constData(), &st) != 0) {
        out.insert(relative, u"missing"_s);
        return;
    }
    // The mode is printed in octal with its type bits, so a change of type shows as well: a
    // regular file with mode 0640 reads "mode 100640 mtime 1000000000.123456789". Access and
    // change times are left out, since reading or moving an item alters them.
    QString text =
        u"mode %1 mtime %2.%3"_s.arg(st.st_mode, 0, 8).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec) +
        userAttributes(path);
    // Pipes, sockets and devices match none of these branches and are described by mode, time and
    // attributes alone. Opening a pipe to read it could wait for a writer forever.
    if (S_ISREG(st.st_mode)) {
        text +=
            u" sha256 "_s +
            QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex());
    } else if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(local(path).constData(), target, sizeof target);
        // readlink() adds no terminating NUL, so the length it returns is what bounds the target;
        // a failure gives an empty one.
        text += u" -> "_s + QFile::decodeName(QByteArray(target, n < 0 ? 0 : n));
    } else if (S_ISDIR(st.st_mode)) {
        for (const QString& name : entries(path))
            describe(path + u'/' + name, relative + u'/' + name, out);
    }
    // The key is relative to the starting item, with "." for the item itself and "./sub/deep"
    // further down, so snapshots of two different places can be compared directly.
    out.insert(relative, text);
}

// Descends through mounted file systems as well, which is how the mount point test notices a
// change to a file on the mount.
QMap<QString, QString> snapshot(const QString& root) {
    QMap<QString, QString> out;
    describe(root, u"."_s, out);
    return out;
}

// The modification time gets a fraction of 123456789 ns so that lost precision shows: a copy
// keeping just microseconds would read back 123456000. AT_SYMLINK_NOFOLLOW dates a link itself,
// which also works when its target is missing.
bool setTime(const QString& path, qint64 seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 123456789}};
    return ::utimensat(AT_FDCWD, local(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// The target is stored as given and need not exist; a relative one is resolved from the folder
// that holds the link.
bool makeLink(const QString& target, const QString& path) {
    return ::symlink(local(target).constData(), local(path).constData()) == 0;
}

// A folder with what a copy most easily gets wrong: nesting, an empty folder, relative
// and dangling links, unusual modes, old times on everything.
bool makeTree(const QString& root) {
    // 70000 bytes is more than 64 KiB, so a copy with a buffer of up to that size needs more than
    // one round. The pattern repeats every 251 bytes, which is no divisor of a power of two, so a
    // block written at the wrong offset changes the hash.
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char(i * 7919 % 251));
    // Missing parent folders, such as sub and sub/deep, come from writeFile() here. The chain
    // stops at the first failure, and the modes are set last, after the entries inside sub have
    // been created.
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
    // Each item gets a time one day after the one before: notes.txt has 981173106 + 86400 =
    // 981259506, and the item itself, the empty last name, has 981950706. Distinct old times
    // reveal a copy that left the current time or mixed up two entries.
    qint64 seconds = 981173106; // 2001-02-03
    for (const QString& relative : order) {
        if (!setTime(root + relative, seconds += 86400))
            return false;
    }
    return true;
}

// Puts a socket at `path`, as a program listening there would.
bool makeSocket(const QString& path) {
    const QByteArray bytes = local(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison is >= and not > because one byte must remain for the terminating NUL, which
    // the zeroed structure supplies. With the 108 bytes Linux has here, a path of 107 bytes fits
    // and one of 108 is refused.
    if (size_t(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd); // the socket's entry stays
    return made;
}

// The kinds of item a test can ask makeItem() for. The dangling link is there because following it
// leads nowhere: code that looks at the target instead of the link takes it for missing.
enum class Kind { File, Folder, DanglingLink };

// Gives files and links an old time, and files a mode of 0640, so that a copy which merely took
// the defaults differs in its snapshot. Folders get their modes and times from makeTree(). Nothing
// may exist at the path of a link yet, since symlink() does not replace.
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
    // Reached by no listed kind; it makes a value outside the enumeration count as a failure to
    // build the item.
    return false;
}

// How an item gets to its destination. Rename and Across both go through SafeMove::move() and
// differ just in the folder that destinationFolder() picks; Fallback calls the rename without the
// flag itself.
enum class Route { Rename, Fallback, Across };

// Within one file system the fallback is called directly: every file system here takes the flag.
SafeMove::Outcome moveBy(Route route, const QString& from, const QString& to) {
    if (route != Route::Fallback)
        return SafeMove::move(from, to);
    // The result is used as an error number, with 0 for success, and not as a -1 that leaves the
    // reason in errno.
    const int error = NoReplaceRename::renameWithoutFlag(AT_FDCWD, local(from).constData(), AT_FDCWD,
                                                         local(to).constData());
    // Wraps the number in the same form SafeMove::move() returns, with strerror() text, so one set
    // of checks serves all three routes.
    return {error == 0, error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error))};
}

// Used in the names of data rows, which tell the routes apart in the test output.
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

// Test data columns store their values in QVariant, which needs both enumerations known as
// metatypes. The macro specializes a Qt template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Route)

class TestSafeMove : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_disk; // under /tmp
    std::unique_ptr<QTemporaryDir> m_shm;  // under /dev/shm, another file system
    // Folders with a file system mounted on them, recorded after each successful mount. cleanup()
    // has to detach them before the temporary folder around them can be deleted.
    QStringList m_mounts;
    // Paths whose immutable flag is set. Until it is cleared, not even root can delete them, so
    // the temporary folders could not be removed.
    QStringList m_immutable;
    int m_error = 0; // why the last mount or flag change was refused

    QString disk(const QString& name) const { return m_disk->filePath(name); }
    QString shm(const QString& name) const { return m_shm->filePath(name); }

    // The folder below the other file system, for a route.
    QString destinationFolder(Route route) const {
        // The folder dest is on the same file system as disk(), which is what makes Rename and
        // Fallback renames and not copies.
        return route == Route::Across ? m_shm->path() : disk(u"dest"_s);
    }

    // Mounts a tmpfs of its own at a new folder; empty when mounting is refused.
    QString mountTmpfs(const QString& name, unsigned long flags, const char* options) {
        return mountFileSystem(name, "tmpfs", flags, options);
    }

    // Mounts a file system that has no device, so its type also serves as the source name. The
    // folder is made if missing, and may lie inside an existing item, as with item/sub/mounted. On
    // failure the result is empty and m_error holds the reason for the caller's skip message;
    // mounting normally needs root.
    QString mountFileSystem(const QString& name, const char* type, unsigned long flags, const char* options) {
        const QString folder = disk(name);
        if (!QDir().mkpath(folder) || ::mount(type, local(folder).constData(), type, flags, options) != 0) {
            m_error = errno;
            return {};
        }
        m_mounts.append(folder);
        return folder;
    }

    // Reads the flags, changes one bit and writes them back, so the file's other flags stay:
    // 0x80000 becomes 0x80010 and returns to 0x80000. Setting this flag needs a privilege, and
    // some file systems do not have it, so a false result is a reason to skip.
    bool setImmutable(const QString& path, bool on) {
        const int fd = ::open(local(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        // The short circuit keeps a later call from running after a failed one, so errno still
        // belongs to the first failure.
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        // Has to come before close(), which may set errno itself.
        m_error = done ? 0 : errno;
        if (fd >= 0)
            ::close(fd);
        // Clearing a flag leaves the list alone, because cleanup() calls this function while
        // iterating over it.
        if (done && on)
            m_immutable.append(path);
        return done;
    }

private Q_SLOTS:
    // Qt Test runs this before each data row, so rows never see one another's files. A failed
    // check or a skip here keeps the row itself from running.
    void init() {
        m_disk = std::make_unique<QTemporaryDir>(u"/tmp/sorvanel-safemove-XXXXXX"_s);
        m_shm = std::make_unique<QTemporaryDir>(u"/dev/shm/sorvanel-safemove-XXXXXX"_s);
        QVERIFY(m_disk->isValid() && m_shm->isValid());
        QVERIFY(QDir().mkpath(disk(u"dest"_s)));
        // The device numbers decide whether a rename between the two folders is possible. If they
        // were equal, the tests named "across" would pass through a plain rename and prove nothing
        // about copying.
        struct stat a {
        }, b{};
        QVERIFY(::stat(local(m_disk->path()).constData(), &a) == 0 &&
                ::stat(local(m_shm->path()).constData(), &b) == 0);
        if (a.st_dev == b.st_dev)
            QSKIP("/tmp and /dev/shm are one file system here: nothing to move across");
    }

    // Runs after a failed or skipped test as well, and the order matters. The hooks go first
    // because they capture local variables of a test function that has already returned. Immutable
    // flags are cleared while their file systems are still mounted, and mounts are detached before
    // the temporary folders are deleted.
    void cleanup() {
        TreeCopy::TestHooks::setBeforeOpen({});
        TreeCopy::TestHooks::setAfterPlaced({});
        TreeCopy::TestHooks::setBeforeRemove({});
        for (const QString& path : std::as_const(m_immutable))
            setImmutable(path, false);
        m_immutable.clear();
        // MNT_DETACH takes the mount out of the tree even while something still holds it open, as
        // a failed test that returned early may.
        for (const QString& folder : std::as_const(m_mounts))
            ::umount2(local(folder).constData(), MNT_DETACH);
        m_mounts.clear();
        m_disk.reset();
        m_shm.reset();
    }

    // Four rows for each of three kinds, twelve in all. Crossing is tried in both directions
    // because the two file systems can differ in what they support.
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
        // destinationFolder() knows just the direction towards /dev/shm, so the opposite one names
        // the folder on disk here.
        const QString folder = fromShm ? disk(u"dest"_s) : destinationFolder(route);
        const QString to = folder + u"/moved"_s;
        QVERIFY(makeItem(kind, from));
        // Must be taken before the move, since afterwards the original is gone and this map is the
        // sole account of what it held.
        const auto before = snapshot(from);

        const SafeMove::Outcome outcome = moveBy(route, from, to);

        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QVERIFY(outcome.error.isEmpty());
        QVERIFY2(!exists(from), "the original is still there");
        // One comparison covers the whole tree: a missing, extra or altered entry anywhere below
        // the item makes the maps differ.
        QCOMPARE(snapshot(to), before);
        QCOMPARE(partials(folder), QStringList());
    }

    // Three routes, two kinds and four occupants make 24 rows. The occupants are cases where a
    // plain rename() or a careless check goes wrong: it replaces a file with a file, and an empty
    // folder with a folder, while a dangling link looks like a free name to a check that follows
    // links.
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
        // Both ends are recorded, because a refusal must leave the original as untouched as the
        // item that holds the name.
        const auto source = snapshot(from);
        const auto destination = snapshot(to);

        const SafeMove::Outcome outcome = moveBy(route, from, to);

        QVERIFY2(!outcome.ok, "an existing item was replaced");
        // The same reason is expected for all routes and occupants, even for a folder meeting a
        // folder that is not empty, where rename() itself may report ENOTEMPTY.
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

        // The destination lies two levels inside the item being moved, so the item would have to
        // become its own descendant.
        const SafeMove::Outcome outcome = SafeMove::move(from, from + u"/sub/inside"_s);

        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.error, QString::fromLocal8Bit(std::strerror(EINVAL)));
        // The time of the folder that was to hold it may change: the placeholder came and went.
        auto after = snapshot(from);
        // Keys are the relative paths snapshot() builds, so this drops the description of sub
        // itself but keeps those of the entries below it.
        before.remove(u"./sub"_s);
        after.remove(u"./sub"_s);
        QCOMPARE(after, before);
        QCOMPARE(entries(from + u"/sub"_s), (QStringList{u"deep"_s, u"private.key"_s, u"tool link"_s}));
    }

    // A pipe has no content to copy, so the refusal is tried for a pipe as the item and for one
    // deep in a folder, where it may be met after other entries have been copied.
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
        // The listing of the whole destination is empty, which rules out a finished item and a
        // partial one alike.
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
        // With an empty mountAt the item itself is the mount point: mounting creates the folder
        // item, and no tree is built. In the other row, sub/mounted is added to an existing tree.
        const QString from = disk(u"item"_s);
        if (!mountAt.isEmpty())
            QVERIFY(makeTree(from));
        if (mountTmpfs(u"item"_s + mountAt, 0, "size=1m").isEmpty())
            QSKIP(qPrintable(
                u"cannot mount a tmpfs here (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(m_error)))));
        // Written after mounting, so it lies on the tmpfs. The snapshots before and after include
        // it, and would show its loss.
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
        // A 1 MiB file system is filled by the move itself, so the error arises during writing and
        // not at the start.
        const QString small = mountTmpfs(u"small"_s, 0, "size=1m");
        if (small.isEmpty())
            QSKIP(qPrintable(u"cannot mount a small tmpfs here (%1)"_s.arg(
                QString::fromLocal8Bit(std::strerror(m_error)))));
        const QString from = disk(u"item"_s);
        QByteArray chunk;
        for (int i = 0; i < 256 * 1024; ++i)
            chunk.append(char(i * 31 % 256));
        // The folder holds eight parts of 256 KiB, 2 MiB in all, of which at most four fit, though
        // each would fit alone. The copy thus fails with some files complete, and these must go
        // too. The single file is 12 times 256 KiB, or 3 MiB.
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
        // Neither the destination nor a partial copy may remain, which would otherwise keep the
        // file system full.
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
        // Mounted writable at first, since the origin rows have to build their item on it; it
        // becomes read-only further down.
        const QString mount = mountTmpfs(u"ro"_s, 0, "size=8m");
        if (mount.isEmpty())
            QSKIP(qPrintable(
                u"cannot mount a tmpfs here (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(m_error)))));
        const QString from = readOnlyOrigin ? mount + u"/item"_s : disk(u"item"_s);
        const QString to = readOnlyOrigin ? shm(u"moved"_s) : mount + u"/moved"_s;
        QVERIFY(makeItem(folder ? Kind::Folder : Kind::File, from));
        // A remount changes the flags of the existing mount, so source and type are not needed and
        // the item stays where it is.
        if (::mount(nullptr, local(mount).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            QSKIP("cannot make a mount read-only here");
        const auto before = snapshot(from);

        const SafeMove::Outcome outcome = SafeMove::move(from, to);

        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.error, QString::fromLocal8Bit(std::strerror(EROFS)));
        QCOMPARE(snapshot(from), before);
        // In the origin rows copying can succeed, because the original is readable and the
        // destination writable. The failure comes with the removal, and the copy has to disappear
        // again.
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
        // For a folder the immutable file lies one level down, so other entries can be removed
        // before the removal gets stuck.
        const QString stuck = folder ? from + u"/sub/private.key"_s : from;
        const auto before = snapshot(from);
        if (!setImmutable(stuck, true))
            QSKIP(qPrintable(u"cannot make a file immutable here (%1)"_s.arg(
                QString::fromLocal8Bit(std::strerror(m_error)))));
        const QString reason = QString::fromLocal8Bit(std::strerror(EPERM));
        // The expected warning has to be announced before the move; Qt Test also fails the test if
        // it never arrives. For a single file no warning is expected, since the error is returned
        // instead.
        if (folder)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(u"Sorvanel: could not remove the original of item: "_s + reason));

        const SafeMove::Outcome outcome = SafeMove::move(from, to);

        // Once part of a folder is gone, the copy is its one complete version, so the move counts
        // as done and the copy stays. A single file that could not be removed is still whole, so
        // there the copy is taken back.
        if (folder) {
            QVERIFY2(outcome.ok, qPrintable(outcome.error));
            QCOMPARE(snapshot(to), before);
            QVERIFY(exists(stuck));
            // Just the chain leading to the immutable file remains: sub cannot be removed while
            // private.key is in it, nor item while sub is.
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
        // Copying and removal take an open parent folder and a name in it, not a path, so the test
        // opens the parents of both ends.
        const int source = ::open(local(m_disk->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int target = ::open(local(m_shm->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(source >= 0 && target >= 0);
        CopyRecord record;
        // Calls the copying step alone, so the original can be changed before the removal below.
        // The record filled here is what lets removeOriginal() tell copied entries from changed
        // ones.
        const SafeMove::Outcome copied = TreeCopy::copy(source, "item", target, "copy", record);
        QVERIFY2(copied.ok, qPrintable(copied.error));
        // The rewrite grows the file from 6 to 10 bytes, and the next line adds an entry the copy
        // has never seen. These are the two kinds of change a removal must respect.
        QVERIFY(writeFile(from + u"/notes.txt"_s, "rewritten\n"));
        QVERIFY(writeFile(from + u"/sub/deep/new.txt"_s, "new\n"));

        const TreeRemove::Result removal = TreeRemove::removeOriginal(source, "item", record);
        ::close(source);
        ::close(target);

        QVERIFY(!removal.complete());
        QVERIFY2(removal.error.contains("changed"_L1), qPrintable(removal.error));
        QCOMPARE(readFile(from + u"/notes.txt"_s), QByteArray("rewritten\n"));
        // In sub/deep the unchanged tool.sh stays along with the new file, while private.key and
        // the link in sub have gone.
        QCOMPARE(entries(from + u"/sub/deep"_s), (QStringList{u"new.txt"_s, u"tool.sh"_s}));
        QCOMPARE(entries(from + u"/sub"_s), QStringList{u"deep"_s});
        QCOMPARE(entries(from), (QStringList{u"notes.txt"_s, u"sub"_s}));
    }

    void names_data() {
        QTest::addColumn<bool>("across");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fits");
        // The limit is 255 bytes, not characters: 127 two-byte letters and one x make 127 * 2 + 1
        // = 255. A name that long leaves no room for an addition, so a temporary name cannot be
        // made by extending it.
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
        // A name over the limit cannot be created at the origin either, so those rows start from a
        // short one and the destination alone is too long.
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
        // Listing the folder checks the exact name after a success, newline and non-ASCII letters
        // included, and the absence of a placeholder after a refusal.
        QCOMPARE(entries(folder), fits ? QStringList{name} : QStringList());
    }

    void keepsMetadataAcross_data() {
        QTest::addColumn<bool>("fromShm");
        QTest::newRow("to /dev/shm") << false;
        QTest::newRow("from /dev/shm") << true;
    }

    // Beside what movesItem checks: user attributes of a file and a folder, holes, hard links.
    void keepsMetadataAcross() {
        QFETCH(bool, fromShm);
        const QString sourceFolder = fromShm ? m_shm->path() : m_disk->path();
        const QString folder = fromShm ? disk(u"dest"_s) : m_shm->path();
        const QString from = sourceFolder + u"/item"_s;
        const QString to = folder + u"/moved"_s;
        QVERIFY(makeTree(from));
        // Both ends have to take user attributes. If one does not, they are not set at all, and
        // the rest of the test still runs.
        const bool attributes = holdsUserAttributes(sourceFolder) && holdsUserAttributes(folder);
        if (attributes) {
            QVERIFY(setAttribute(from, "user.sorvanel.colour", "blue"));
            QVERIFY(setAttribute(from + u"/notes.txt"_s, "user.xdg.origin.url", "https://example.org/notes"));
        }
        constexpr off_t sparseSize = off_t(64) << 20;
        QVERIFY(makeSparse(from + u"/disk.img"_s, sparseSize));
        // st_blocks counts units of 512 bytes, so the limit of 1 MiB is 2048 blocks, where 64 MiB
        // without holes would take 131072. The original is measured first: if its own file system
        // fills holes, the copy cannot be judged.
        const bool holes = qint64(statOf(from + u"/disk.img"_s).st_blocks) * 512 < (1 << 20);
        // These two names of one file both lie inside the item, so the copy can and must join them
        // again. The pair made below has one name outside, a link that cannot reach across file
        // systems.
        QVERIFY(writeFile(from + u"/sub/linked.txt"_s, "one file, two names\n"));
        QVERIFY(::link(local(from + u"/sub/linked.txt"_s).constData(),
                       local(from + u"/second name.txt"_s).constData()) == 0);
        const QString outside = sourceFolder + u"/outside.txt"_s;
        QVERIFY(writeFile(from + u"/shared.txt"_s, "also linked outside\n"));
        QVERIFY(::link(local(from + u"/shared.txt"_s).constData(), local(outside).constData()) == 0);
        const auto before = snapshot(from);
        // The .* leaves room for further losses named in the same message, while the hard link to
        // the outside has to be among them.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(u"^Sorvanel: the copy of item on the other file system could not "
                               u"keep .*the hard links of item/shared\\.txt to names outside item"_s));

        const SafeMove::Outcome outcome = SafeMove::move(from, to);

        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QVERIFY2(!exists(from), "the original is still there");
        QCOMPARE(snapshot(to), before);
        const struct stat image = statOf(to + u"/disk.img"_s);
        QCOMPARE(image.st_size, sparseSize);
        if (holes)
            QVERIFY2(qint64(image.st_blocks) * 512 < (1 << 20), "the holes were filled in");
        const struct stat first = statOf(to + u"/sub/linked.txt"_s);
        const struct stat second = statOf(to + u"/second name.txt"_s);
        // Equal inode numbers mean one file under two names. The link count checked next must be
        // exactly 2, which also rules out two failed lookups, since both would give inode 0.
        QVERIFY2(first.st_ino == second.st_ino, "two names of one file became two files");
        QCOMPARE(first.st_nlink, nlink_t(2));
        QCOMPARE(readFile(outside), QByteArray("also linked outside\n"));
        // The outside name had a link count of 2 and keeps the original file alone once the item's
        // name for it is removed. The copy is a separate file with the same content.
        QCOMPARE(statOf(outside).st_nlink, nlink_t(1));
        QCOMPARE(entries(folder), QStringList{u"moved"_s});
        // Skipping comes last, after the other checks have passed, so the output names what was
        // left unchecked without giving up the rest.
        if (!holes || !attributes)
            QSKIP(!holes ? "the file system here fills holes: sparse copies were not checked"
                         : "a file system here takes no user attributes: they were not checked");
    }

    // The move goes on without what the destination cannot hold, and says what that was.
    void destinationRefusingAttributes() {
        const QString ramfs = mountFileSystem(u"ramfs"_s, "ramfs", 0, nullptr);
        if (ramfs.isEmpty())
            QSKIP(qPrintable(
                u"cannot mount a ramfs here (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(m_error)))));
        // The test needs a destination that refuses; where this file system accepts the attribute,
        // no loss would be reported and the expected warning would never come.
        if (holdsUserAttributes(ramfs))
            QSKIP("this ramfs takes user attributes: nothing is refused");
        const QString from = disk(u"item"_s);
        QVERIFY(makeTree(from));
        // Taken before the attribute is set, so it describes what the copy should look like
        // without it. Setting an attribute leaves the modification time alone, so the rest still
        // matches.
        const auto expected = snapshot(from);
        if (!setAttribute(from + u"/sub/private.key"_s, "user.sorvanel.tag", "keep"))
            QSKIP("the file system here takes no user attributes");
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(u"^Sorvanel: the copy of item on the other file system could not "
                               u"keep the extended attribute user\\.sorvanel\\.tag \\(.+\\) of "
                               u"item/sub/private\\.key$"_s));

        const SafeMove::Outcome outcome = SafeMove::move(from, ramfs + u"/moved"_s);

        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QVERIFY(!exists(from));
        QCOMPARE(snapshot(ramfs + u"/moved"_s), expected);
    }

    // A loss the destination forced must not count against a copy, but a change to the original
    // afterwards must, or the newer state would be taken for covered.
    void coversCopies_data() {
        QTest::addColumn<bool>("toRamfs"); // else to /dev/shm
        QTest::addColumn<bool>("retag");   // the original's user attribute changes after the copy
        QTest::addColumn<bool>("covered");
        QTest::newRow("copy with holes and hard links") << false << false << true;
        QTest::newRow("user attribute the destination refused") << true << false << true;
        QTest::newRow("user attribute changed since the copy") << false << true << false;
    }

    // What recovery asks of a copy left by an interrupted move.
    void coversCopies() {
        QFETCH(bool, toRamfs);
        QFETCH(bool, retag);
        QFETCH(bool, covered);
        const QString folder = toRamfs ? mountFileSystem(u"ramfs"_s, "ramfs", 0, nullptr) : m_shm->path();
        if (folder.isEmpty())
            QSKIP(qPrintable(
                u"cannot mount a ramfs here (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(m_error)))));
        if (toRamfs && holdsUserAttributes(folder))
            QSKIP("this ramfs takes user attributes: nothing is refused");
        const QString from = disk(u"item"_s);
        QVERIFY(makeTree(from));
        // Holes and a second name within the item are added so that the comparison has to accept a
        // copy whose layout on disk may differ from the original.
        QVERIFY(makeSparse(from + u"/disk.img"_s, off_t(16) << 20));
        QVERIFY(::link(local(from + u"/notes.txt"_s).constData(),
                       local(from + u"/sub/notes.txt"_s).constData()) == 0);
        if (!setAttribute(from + u"/sub/private.key"_s, "user.sorvanel.tag", "first"))
            QSKIP("the file system here takes no user attributes");
        const int source = ::open(local(m_disk->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int target = ::open(local(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(source >= 0 && target >= 0);
        CopyRecord record;
        const SafeMove::Outcome copied = TreeCopy::copy(source, "item", target, "copy", record);
        // Changes an attribute and nothing else: content, size and modification time stay as they
        // were when copied.
        if (retag)
            QVERIFY(setAttribute(from + u"/sub/private.key"_s, "user.sorvanel.tag", "second"));

        // A fresh record is handed in, so nothing noted down during copying can help the
        // comparison.
        CopyRecord compared;
        const bool covers = TreeCompare::covers(target, "copy", source, "item", compared);
        ::close(source);
        ::close(target);

        // The checks wait until both descriptors are closed, because a failing one returns from
        // the function at once.
        QVERIFY2(copied.ok, qPrintable(copied.error));
        // On ramfs the refused tag is the one loss; on /dev/shm nothing may be lost, neither the
        // holes nor the link between the two names.
        QCOMPARE(record.losses().size(), toRamfs ? 1 : 0);
        QCOMPARE(covers, covered);
    }

    // The third row shows that the prefix alone proves nothing: an entry under such a name with no
    // counterpart in the copy has to make the answer false.
    void coversEntriesSetAside_data() {
        QTest::addColumn<bool>("rename");  // the entry is put aside under a removal name, else one is added
        QTest::addColumn<bool>("changed"); // and written to afterwards
        QTest::addColumn<bool>("covered");
        QTest::newRow("set aside when the removal stopped") << true << false << true;
        QTest::newRow("set aside, then written to") << true << true << false;
        QTest::newRow("a removal name the copy holds nothing for") << false << false << false;
    }

    // A kill between setting an original's entry aside and removing it leaves the entry
    // under a private name: its copy, under the entry's own name, still covers it.
    void coversEntriesSetAside() {
        QFETCH(bool, rename);
        QFETCH(bool, changed);
        QFETCH(bool, covered);
        const QString from = disk(u"item"_s);
        QVERIFY(makeTree(from));
        const int source = ::open(local(m_disk->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int target = ::open(local(m_shm->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(source >= 0 && target >= 0);
        CopyRecord record;
        const SafeMove::Outcome copied = TreeCopy::copy(source, "item", target, "copy", record);
        QVERIFY2(copied.ok, qPrintable(copied.error));
        // The name is built from the prefix the removal uses and lies in the same folder as the
        // entry, as with sub/private.key here.
        const QString aside = from + u"/sub/"_s + QLatin1String(TreeRemove::asidePrefix) + u"123-4"_s;
        if (rename)
            QVERIFY(::rename(local(from + u"/sub/private.key"_s).constData(), local(aside).constData()) == 0);
        else
            QVERIFY(writeFile(aside, "nobody copied this\n"));
        // Appending 4 bytes takes the file from 70000 to 70004, so its copy no longer holds
        // everything. The file object closes at the end of this block, which writes the data out
        // before the comparison.
        if (changed) {
            QFile file(aside);
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write("more") == 4);
        }

        CopyRecord compared;
        const bool covers = TreeCompare::covers(target, "copy", source, "item", compared);
        ::close(source);
        ::close(target);
        QCOMPARE(covers, covered);
    }

    void entryBecomesSpecial_data() {
        QTest::addColumn<QString>("swapped"); // below the item; empty for the item itself
        QTest::addColumn<bool>("socket");     // else a named pipe
        QTest::newRow("the file becomes a pipe") << QString() << false;
        QTest::newRow("a file in the folder becomes a pipe") << u"/sub/private.key"_s << false;
        QTest::newRow("a file in the folder becomes a socket") << u"/sub/private.key"_s << true;
    }

    // An entry listed as a file and a pipe by the time it is opened: the move fails at once,
    // where reading the pipe would wait for a writer forever.
    void entryBecomesSpecial() {
        QFETCH(QString, swapped);
        QFETCH(bool, socket);
        const QString from = disk(u"item"_s);
        QVERIFY(makeItem(swapped.isEmpty() ? Kind::File : Kind::Folder, from));
        const QString path = from + swapped;
        // The hook receives a bare entry name, so the path is reduced to its last part for the
        // comparison.
        const QByteArray name = local(QFileInfo(path).fileName());
        auto before = snapshot(from);
        bool made = false;
        TreeCopy::TestHooks::setBeforeOpen([&](int dir, const char* entry) {
            // Acts once, on the chosen entry, and before it is opened. If the entry cannot be
            // unlinked, made stays false and the check further down reports that the swap never
            // happened.
            if (made || name != entry || ::unlinkat(dir, entry, 0) != 0)
                return;
            made = socket ? makeSocket(path) : ::mkfifoat(dir, entry, 0644) == 0;
        });

        // The move runs in a thread of its own so that this one can notice it hanging. The hook
        // runs during the move and sets made, which is read after get() has waited for it.
        auto moving = std::async(std::launch::async, [&] { return SafeMove::move(from, shm(u"moved"_s)); });
        const bool finished = moving.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        if (!finished) { // a writer that comes and goes lets a move waiting on the pipe end
            // Without this, the future's destructor would wait for the stuck thread and the
            // failure would never be reported. O_NONBLOCK keeps this open from hanging in turn: it
            // fails at once if nobody is reading.
            const int writer = ::open(local(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
        QVERIFY2(finished, "the move waited on a pipe put in the place of a file");
        const SafeMove::Outcome outcome = moving.get();

        QVERIFY(made);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.error, u"it became a pipe, socket or device while it was being copied"_s);
        const struct stat now = statOf(path);
        QVERIFY(socket ? S_ISSOCK(now.st_mode) : S_ISFIFO(now.st_mode));
        // The rest stays as it was; the swap changed the entry and the time of its folder.
        auto after = snapshot(from);
        // For "/sub/private.key" the section is "/sub", so the keys ./sub/private.key and ./sub
        // go. When the item itself was swapped, both expressions give "." and nothing is left to
        // compare.
        for (auto* items : {&before, &after}) {
            items->remove(u"."_s + swapped);
            items->remove(u"."_s + swapped.section(u'/', 0, -2));
        }
        QCOMPARE(after, before);
        QCOMPARE(entries(m_shm->path()), QStringList());
    }

    void originalGoneOnceCopied_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("file") << Kind::File;
        QTest::newRow("folder") << Kind::Folder;
    }

    // Removed by another program between the copy's placing and the original's removal:
    // the item now exists once, as the copy, and the move is done.
    void originalGoneOnceCopied() {
        QFETCH(Kind, kind);
        const QString from = disk(u"item"_s);
        const QString to = shm(u"moved"_s);
        QVERIFY(makeItem(kind, from));
        const auto before = snapshot(from);
        bool removed = false;
        const bool folder = kind == Kind::Folder;
        // Runs once the copy stands under its final name, which leaves the move with an original
        // that no longer exists when it comes to remove it.
        TreeCopy::TestHooks::setAfterPlaced([&removed, &from, folder](int, const char*) {
            removed = folder ? QDir(from).removeRecursively() : QFile::remove(from);
        });
        // An original that is already gone is no failed removal, so a warning about it would
        // mislead; here one fails the test.
        QTest::failOnWarning(QRegularExpression(u"^Sorvanel: "_s));

        const SafeMove::Outcome outcome = SafeMove::move(from, to);

        QVERIFY(removed);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QVERIFY(outcome.error.isEmpty());
        QVERIFY(!exists(from));
        QCOMPARE(snapshot(to), before);
        QCOMPARE(partials(m_shm->path()), QStringList());
    }

    // Rewritten in place with content of the same size and its modification time put back
    // (as cp -p, rsync -t --inplace and sync tools do) once its copy was placed: the change
    // time tells, and the new content is never what goes.
    void rewriteWithItsTimePutBack_data() {
        QTest::addColumn<bool>("inFolder");
        QTest::newRow("file") << false;
        QTest::newRow("file in a folder") << true;
    }
    void rewriteWithItsTimePutBack() {
        QFETCH(bool, inFolder);
        const QString from = disk(u"item"_s);
        const QString file = inFolder ? from + u"/a.txt"_s : from;
        // "old content" and the later "new content" are both 11 bytes long, so the size gives
        // nothing away.
        QVERIFY(writeFile(file, "old content"));
        if (inFolder)
            QVERIFY(writeFile(from + u"/b.txt"_s, "b"));
        // Keeps the times to be put back later, and the change time that the loop below waits to
        // see passed.
        struct stat written {};
        QVERIFY(::lstat(local(file).constData(), &written) == 0);
        // The rewrite's change time must fall on a later tick of the file system's clock.
        for (timespec now{}; ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
                             std::pair(now.tv_sec, now.tv_nsec) <=
                                 std::pair(written.st_ctim.tv_sec, written.st_ctim.tv_nsec);)
            ::usleep(1000);
        bool rewritten = false;
        // Writing comes first and the times after it, since the write sets a new modification
        // time. utimensat() can restore that one but not the change time, which the kernel moves
        // to the present on both calls.
        TreeCopy::TestHooks::setAfterPlaced([&](int, const char*) {
            rewritten = writeFile(file, "new content");
            const struct timespec times[2] = {written.st_atim, written.st_mtim};
            rewritten =
                rewritten && ::utimensat(AT_FDCWD, local(file).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
        });
        if (inFolder)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(u"^Sorvanel: could not remove the original of item: "_s));

        const SafeMove::Outcome outcome = SafeMove::move(from, shm(u"moved"_s));

        QVERIFY(rewritten);
        QCOMPARE(readFile(file), QByteArray("new content"));
        if (inFolder) {
            // The folder's only whole version is the copy; what changed stays in the original.
            QVERIFY(outcome.ok);
            QVERIFY(!exists(from + u"/b.txt"_s));
            QCOMPARE(readFile(shm(u"moved/a.txt"_s)), QByteArray("old content"));
        } else {
            QVERIFY(!outcome.ok);
            // The rewritten file is complete in itself and newer than the copy, so the copy is
            // withdrawn and the move reports failure.
            QCOMPARE(entries(m_shm->path()), QStringList());
        }
    }

    // Another program puts a file of its own under an entry's name at the moment the
    // original is being emptied (an editor saving over it): that file stays.
    void removalNeverTakesWhatTookTheName() {
        const QString from = disk(u"item"_s);
        QVERIFY(writeFile(from + u"/a.txt"_s, "a") && writeFile(from + u"/b.txt"_s, "b"));
        QVERIFY(writeFile(disk(u"saved"_s), "saved meanwhile"));
        bool swapped = false;
        // The hook is called before an entry is removed, with its open folder and its name.
        // renameat() puts the saved file in the place of a.txt in a single step, so there is no
        // moment without a file of that name.
        TreeCopy::TestHooks::setBeforeRemove([&](int dir, const char* name) {
            if (std::strcmp(name, "a.txt") == 0 && !swapped)
                swapped = ::renameat(AT_FDCWD, local(disk(u"saved"_s)).constData(), dir, name) == 0;
        });
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^Sorvanel: could not remove the original of item: "_s));

        const SafeMove::Outcome outcome = SafeMove::move(from, shm(u"moved"_s));

        QVERIFY(swapped);
        QVERIFY(outcome.ok);
        // b.txt was not touched and is removed as usual, so the folder stays with the newcomer
        // alone.
        QCOMPARE(entries(from), QStringList{u"a.txt"_s});
        QCOMPARE(readFile(from + u"/a.txt"_s), QByteArray("saved meanwhile"));
        // The copy was made before the swap, so it holds the old "a"; the two versions exist side
        // by side and neither is lost.
        QCOMPARE(readFile(shm(u"moved/a.txt"_s)), QByteArray("a"));
        QCOMPARE(readFile(shm(u"moved/b.txt"_s)), QByteArray("b"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it is included
// after this line, where the full definition is visible.
SORVANEL_TEST_GUILESS_MAIN(TestSafeMove)
#include "tst_SafeMove.moc"
