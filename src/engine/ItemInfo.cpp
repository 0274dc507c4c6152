#include "ItemInfo.h"

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

FileTime fileTime(const struct statx_timestamp& t) { return {t.tv_sec, t.tv_nsec}; }

} // namespace

ItemInfo ItemInfo::read(int directoryFd, const char* name)
{
    struct statx st {};
    ItemInfo info;
    if (::statx(directoryFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_MODE | STATX_CTIME | STATX_BTIME, &st) != 0)
        return info;
    info.readable = true;
    const mode_t type = st.stx_mode & S_IFMT;
    info.isDirectory = type == S_IFDIR;
    info.isSymlink = type == S_IFLNK;
    info.isPackage = info.isDirectory && isPackageName(QFile::decodeName(name));
    if (st.stx_mask & STATX_CTIME)
        info.added = fileTime(st.stx_ctime);
    if (st.stx_mask & STATX_BTIME)
        info.created = fileTime(st.stx_btime);
    return info;
}

ItemInfo ItemInfo::read(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    return read(AT_FDCWD, encoded.constData());
}

bool isPackageName(const QString& name)
{
    // Bundles that other systems (and some Linux tools) present as single documents.
    static const QStringList suffixes = {
        QStringLiteral(".app"),       QStringLiteral(".bundle"),   QStringLiteral(".framework"),
        QStringLiteral(".plugin"),    QStringLiteral(".rtfd"),     QStringLiteral(".pages"),
        QStringLiteral(".numbers"),   QStringLiteral(".key"),      QStringLiteral(".photoslibrary"),
        QStringLiteral(".xcodeproj"), QStringLiteral(".playground"),
    };
    for (const QString& suffix : suffixes) {
        if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isAliasFile(const QString& path)
{
    if (!path.endsWith(QLatin1String(".desktop")))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Desktop entries are small; the [Desktop Entry] group comes first.
    const QByteArray head = file.read(64 * 1024);
    for (const QByteArray& raw : head.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("Type")) {
            const int eq = line.indexOf('=');
            if (eq > 0 && line.left(eq).trimmed() == "Type")
                return line.mid(eq + 1).trimmed() == "Link";
        }
    }
    return false;
}
