// SPDX-License-Identifier: GPL-3.0-or-later
#include "Paths.h"
#include "FileName.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace Paths {

// A folder that already ends in a slash gets no second one, so "/" and "a" give "/a".
QString join(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Works on the text alone: "/a/b/" gives "/a", "/a" gives "/", "/" stays "/", and a bare name
// gives ".".
QString parentOf(const QString& path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : trimmed.left(slash);
}

QString lastComponent(const QString& path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// Climbs from the full path until realpath succeeds, then puts the missing names back. With only
// "/a" present, "/a/x/y" collects y, then x, so they are appended in reverse.
QString resolved(const QString& path) {
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    // Cleaned first, so that no ".." can end up in `missing` and be appended unresolved.
    QString existing = QDir::cleanPath(path);
    QStringList missing;
    for (;;) {
        char* real = ::realpath(FileName::encode(existing).constData(), nullptr);
        if (real) {
            QString result = FileName::decode(real);
            std::free(real);
            for (auto part = missing.crbegin(); part != missing.crend(); ++part)
                result = join(result, *part);
            return result;
        }
        // The parent of "/" is "/" again, so without this exit the loop would never end.
        if (existing == QLatin1String("/"))
            return QDir::cleanPath(path);
        missing.append(lastComponent(existing));
        existing = parentOf(existing);
    }
}

bool isAtOrBelow(const QString& path, const QString& folder) {
    if (path == folder || folder == QLatin1String("/"))
        return true;
    // The closing slash keeps "/ab" from counting as inside "/a".
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

bool reaches(const QString& folder, const QString& path) {
    if (!QDir::isAbsolutePath(folder) || !QDir::isAbsolutePath(path))
        return false;
    const QString folders[] = {QDir::cleanPath(folder), resolved(folder)};
    const QString paths[] = {QDir::cleanPath(path), resolved(path)};
    for (const QString& above : folders) {
        for (const QString& below : paths) {
            if (isAtOrBelow(below, above))
                return true;
        }
    }
    return false;
}

bool exists(const QString& path) {
    struct stat st {};
    // Any lstat failure counts as absent, not just a missing entry.
    return ::lstat(FileName::encode(path).constData(), &st) == 0;
}

QString describeError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

namespace {

// mkdir that accepts an existing folder (but not an existing file or link).
int makeOne(const QByteArray& path) {
    if (::mkdir(path.constData(), 0777) == 0)
        return 0;
    // Kept before stat, which may overwrite errno.
    const int error = errno;
    struct stat st {};
    if (error == EEXIST && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return 0;
    return error;
}

} // namespace

bool makeFolders(const QString& path, QString* error) {
    const QByteArray encoded = FileName::encode(path);
    int result = makeOne(encoded);
    // ENOENT means a folder above is missing; any other result is final after the one mkdir.
    if (result == ENOENT) {
        // Create the missing folders from the top down.
        result = 0;
        // Starts past a leading slash: "/a/b" makes "/a", then "/a/b". The first failure ends the
        // loop, and folders made before it stay.
        for (qsizetype i = 1; i <= encoded.size() && result == 0; ++i) {
            if (i == encoded.size() || encoded.at(i) == '/') {
                // A doubled or trailing slash ends no new name.
                if (encoded.at(i - 1) == '/')
                    continue;
                result = makeOne(encoded.left(i));
            }
        }
    }
    if (result != 0 && error)
        *error = describeError(result);
    return result == 0;
}

} // namespace Paths
