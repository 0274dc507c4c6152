// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveFolders.h"

#include "FileName.h"
#include "Paths.h"

#include <QDir>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Plans the folders that moved items go into, then makes and opens them level by level with
// mkdirat and openat, each step starting from a descriptor already held instead of a path looked
// up again. Planning comes first: folderFor() settles a name and gives an index, and open() turns
// that index into a descriptor. It goes through openDated(), which keeps the root and the dated
// levels in m_chain for all kinds to share. The object owns the descriptors open() returns;
// closeAll() ends them, while planned names and indexes stay.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Never writable by others, whatever the umask: a later run takes only such a folder.
constexpr mode_t madeMode = 0775;

// Why `name` in `dir` could not be opened as a folder, for the user.
QString openProblem(int error, int dir, const char* name, const QString& shownPath) {
    // With O_DIRECTORY and O_NOFOLLOW together, a link and a plain file can fail with the same
    // errno, so the entry itself is looked at to tell them apart.
    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("the archive folder %1 is a symbolic link").arg(shownPath);
        if (!S_ISDIR(st.st_mode))
            return QStringLiteral("the archive folder %1 is not a folder").arg(shownPath);
    }
    return QStringLiteral("the archive folder %1 cannot be opened: %2")
        .arg(shownPath, Paths::describeError(error));
}

QString shown(const QString& path) {
    return FileName::forDisplay(path);
}

} // namespace

ArchiveFolders::ArchiveFolders(const QString& root, const QString& dated)
    : m_root(QDir::cleanPath(root))
    , m_dated(dated.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {}

ArchiveFolders::~ArchiveFolders() {
    closeAll();
}

QString ArchiveFolders::ownerProblem(const struct stat& st, const QString& shownPath) {
    if (st.st_uid != ::geteuid())
        return QStringLiteral("the archive folder %1 belongs to another user").arg(shownPath);
    // Group write passes only for the process's own effective group: mode 0775 is accepted with
    // that group and refused with another, 0777 is refused with either.
    if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != ::getegid()))
        return QStringLiteral("the archive folder %1 can be changed by other users").arg(shownPath);
    return {};
}

int ArchiveFolders::openChild(int dir, const QByteArray& name, const QString& shownPath, bool make,
                              QString& reason) {
    // EEXIST is no failure: the folder found there is opened like a new one, but `made` stays
    // false and sends it through ownerProblem(). That check reads the opened descriptor, so it
    // judges the very folder that is returned.
    const bool made = make && ::mkdirat(dir, name.constData(), madeMode) == 0;
    if (make && !made && errno != EEXIST) {
        reason = QStringLiteral("the archive folder %1 cannot be made: %2")
                     .arg(shownPath, Paths::describeError(errno));
        return -1;
    }
    const int fd = ::openat(dir, name.constData(), folderFlags);
    if (fd < 0) {
        reason = openProblem(errno, dir, name.constData(), shownPath);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = openProblem(errno, dir, name.constData(), shownPath);
        ::close(fd);
        return -1;
    }
    if (!made) {
        reason = ownerProblem(st, shownPath);
        if (!reason.isEmpty()) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

int ArchiveFolders::openFolder(const QString& path, QString& reason) {
    const QString cleaned = QDir::cleanPath(path);
    const QString parent = Paths::parentOf(cleaned);
    const int above = ::open(FileName::encode(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (above < 0) {
        reason = QStringLiteral("the archive folder %1 cannot be opened: %2")
                     .arg(shown(parent), Paths::describeError(errno));
        return -1;
    }
    // "/" has no last component to open below a parent, so "." stands in for it.
    const QByteArray name = cleaned == QLatin1String("/") ? QByteArrayLiteral(".")
                                                          : FileName::encode(Paths::lastComponent(cleaned));
    const int fd = ::openat(above, name.constData(), folderFlags);
    if (fd < 0)
        reason = openProblem(errno, above, name.constData(), shown(cleaned));
    ::close(above);
    return fd;
}

bool ArchiveFolders::reachedWithoutLinks(const QString& base, const QString& folder) {
    const QString top = QDir::cleanPath(base);
    const QString below = QDir::cleanPath(folder);
    // Below, top.size() + 1 skips `top` and the slash after it: "/a" and "/a/b/c" leave "b/c".
    // With "/" as `top` the same sum would also cut the first letter of the first level.
    if (below == top || !Paths::isAtOrBelow(below, top) || top == QLatin1String("/"))
        return false;
    // stat follows links, so this is the folder the path names; the walk below refuses them. Equal
    // device and inode numbers show that both ways end at the same folder.
    struct stat named {};
    const bool exists = ::stat(FileName::encode(below).constData(), &named) == 0;
    QString reason;
    int fd = openFolder(top, reason);
    for (const QString& level : below.mid(top.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (fd < 0)
            break;
        const int next = ::openat(fd, FileName::encode(level).constData(), folderFlags);
        // Kept across close(), which may change errno; the ENOENT test after the loop needs the
        // value from openat.
        const int error = errno;
        ::close(fd);
        fd = next;
        errno = error;
    }
    if (fd < 0)
        return errno == ENOENT && !exists;
    struct stat reached {};
    const bool same = ::fstat(fd, &reached) == 0 && exists && reached.st_dev == named.st_dev &&
                      reached.st_ino == named.st_ino;
    ::close(fd);
    return same;
}

qsizetype ArchiveFolders::folderFor(const QString& kind) {
    // A kind asked for again gets its first index back. Folders are only ever appended, so an
    // index stays valid for the object's life.
    for (qsizetype i = 0; i < qsizetype(m_folders.size()); ++i) {
        if (m_folders[size_t(i)].kind == kind)
            return i;
    }
    const QString dated = Paths::join(m_root, m_dated.join(QLatin1Char('/')));
    Folder folder;
    folder.kind = kind;
    // If "Documents" is a link, n = 2 tries "Documents 2", and so on until a name is free or held
    // by a real folder.
    for (qint64 n = 1;; ++n) {
        folder.name = n == 1 ? kind : kind + QLatin1Char(' ') + QString::number(n);
        folder.path = kind.isEmpty() ? dated : Paths::join(dated, folder.name);
        struct stat st {};
        folder.fresh = ::lstat(FileName::encode(folder.path).constData(), &st) != 0;
        // The dated folder is what it is; a kind's name held by anything else is passed over.
        if (kind.isEmpty() || folder.fresh || S_ISDIR(st.st_mode))
            break;
    }
    m_folders.push_back(folder);
    return qsizetype(m_folders.size()) - 1;
}

int ArchiveFolders::openDated(QString& reason) {
    // Set only when the root fails its ownership check, and not cleared by forget(): later calls
    // give the same answer at once. Other failures are tried afresh.
    if (!m_chainProblem.isEmpty()) {
        reason = m_chainProblem;
        return -1;
    }
    if (!m_chain.empty())
        return m_chain.back();
    // The root's own path is the user's choice and followed up to its last component; the
    // root itself and everything below it are never entered through a link.
    const QByteArray rootPath = FileName::encode(m_root);
    QString error;
    bool made = false;
    if (Paths::makeFolders(Paths::parentOf(m_root), &error)) {
        // The root is made apart from its parents so that `made` tells whether it is new; one that
        // already existed must pass ownerProblem().
        made = ::mkdir(rootPath.constData(), madeMode) == 0;
        if (!made && errno != EEXIST)
            error = Paths::describeError(errno);
    }
    if (!error.isEmpty()) {
        reason = QStringLiteral("the archive folder %1 cannot be made: %2").arg(shown(m_root), error);
        return -1;
    }
    const int root = openFolder(m_root, reason);
    if (root < 0)
        return -1;
    m_chain.push_back(root);
    struct stat st {};
    if (!made && (::fstat(root, &st) != 0 || !(reason = ownerProblem(st, shown(m_root))).isEmpty())) {
        if (reason.isEmpty())
            reason = Paths::describeError(errno);
        m_chainProblem = reason;
        closeAll();
        return -1;
    }
    QString path = m_root;
    // Three dated levels leave four descriptors in m_chain, the root's first. A failure at one
    // level closes them all, so a chain that isn't empty is complete.
    for (const QString& level : std::as_const(m_dated)) {
        path = Paths::join(path, level);
        const int fd = openChild(m_chain.back(), FileName::encode(level), shown(path), true, reason);
        if (fd < 0) {
            closeAll();
            return -1;
        }
        m_chain.push_back(fd);
    }
    return m_chain.back();
}

int ArchiveFolders::open(qsizetype index, QString& reason) {
    Folder& folder = m_folders[size_t(index)];
    if (folder.fd >= 0)
        return folder.fd;
    const int dated = openDated(reason);
    // The dated folder's descriptor belongs to m_chain and isn't stored in folder.fd, or
    // closeAll() would close it twice.
    if (dated < 0 || folder.kind.isEmpty())
        return dated;
    folder.fd = openChild(dated, FileName::encode(folder.name), shown(folder.path), true, reason);
    return folder.fd;
}

void ArchiveFolders::forget() {
    closeAll();
}

// Resetting each fd to -1 and emptying the chain lets this run again harmlessly, as it does when
// forget() is followed by the destructor.
void ArchiveFolders::closeAll() {
    for (Folder& folder : m_folders) {
        if (folder.fd >= 0)
            ::close(folder.fd);
        folder.fd = -1;
    }
    for (const int fd : m_chain)
        ::close(fd);
    m_chain.clear();
}
