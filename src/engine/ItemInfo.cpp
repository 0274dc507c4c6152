// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileName.h"
#include "ItemInfo.h"

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tells what a directory entry is from its metadata, its name or, for link files, the start of its
// content. Both forms of ItemInfo::read end in one statx call, the path form after encoding the
// QString back to its bytes; a folder then has its decoded name checked by isPackageName.
// isAliasFile works apart from these and opens the file itself. A failed call yields the plain
// default: an unreadable item, or false.
FileTime fileTime(const struct statx_timestamp& t) {
    return {t.tv_sec, t.tv_nsec};
}

} // namespace

ItemInfo ItemInfo::read(int directoryFd, const char* name) {
    struct statx st {};
    ItemInfo info;
    if (::statx(directoryFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_MODE | STATX_CTIME | STATX_BTIME, &st) != 0)
        return info;
    info.readable = true;
    const mode_t type = st.stx_mode & S_IFMT;
    info.isDirectory = type == S_IFDIR;
    info.isSymlink = type == S_IFLNK;
    info.isPackage = info.isDirectory && isPackageName(FileName::decode(name));
    if (st.stx_mask & STATX_CTIME)
        info.added = fileTime(st.stx_ctime);
    // The kernel sets a mask bit only for a field it filled in. Without this test, a file system
    // that keeps no birth time would give 1970 instead of an empty `created`.
    if (st.stx_mask & STATX_BTIME)
        info.created = fileTime(st.stx_btime);
    return info;
}

ItemInfo ItemInfo::read(const QString& path) {
    const QByteArray encoded = FileName::encode(path);
    return read(AT_FDCWD, encoded.constData());
}

bool isPackageName(const QString& name) {
    // Bundles that other systems (and some Linux tools) present as single documents.
    static const QStringList suffixes = {
        QStringLiteral(".app"),       QStringLiteral(".bundle"),     QStringLiteral(".framework"),
        QStringLiteral(".plugin"),    QStringLiteral(".rtfd"),       QStringLiteral(".pages"),
        QStringLiteral(".numbers"),   QStringLiteral(".key"),        QStringLiteral(".photoslibrary"),
        QStringLiteral(".xcodeproj"), QStringLiteral(".playground"),
    };
    for (const QString& suffix : suffixes) {
        // The strict size test keeps out a name that is nothing but ".app", while "Name.APP"
        // passes because case is ignored.
        if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isAliasFile(const QString& path) {
    if (!path.endsWith(QLatin1String(".desktop")))
        return false;
    // Only a regular file is read: a named pipe called "x.desktop" must not block us.
    const int fd =
        ::open(FileName::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    QByteArray head;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Desktop entries are small; the [Desktop Entry] group comes first.
        head.resize(64 * 1024);
        const ssize_t got = ::read(fd, head.data(), head.size());
        // A failed read returns -1 and leaves the head empty, so the answer is then false.
        head.resize(got > 0 ? got : 0);
    }
    ::close(fd);
    for (const QByteArray& raw : head.split('\n')) {
        const QByteArray line = raw.trimmed();
        const int eq = line.indexOf('=');
        // The first Type key decides, whatever follows it. Spaces around "=" are dropped, so "Type
        // = Link" matches too.
        if (eq > 0 && line.left(eq).trimmed() == "Type")
            return line.mid(eq + 1).trimmed() == "Link";
    }
    return false;
}
