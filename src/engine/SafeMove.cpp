// SPDX-License-Identifier: GPL-3.0-or-later
#include "SafeMove.h"

#include "FileName.h"
#include "NoReplaceRename.h"
#include "TreeCopy.h"
#include "TreeRemove.h"
#include "UniqueFd.h"

#include <QDebug>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using SafeMove::Outcome;

namespace {

const Outcome done{true, {}};

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

Outcome failure(int error) {
    return {false, reason(error), error};
}

// The folder and the last component of a path, trailing slashes ignored.
std::pair<QByteArray, QByteArray> splitPath(QByteArray path) {
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// Short, so that it fits wherever the final name fits; unique within the process by
// the counter and, mostly, between processes by the pid.
QByteArray freePartialName(int dir) {
    static std::atomic<unsigned> counter{0};
    QByteArray name;
    struct stat st {};
    do {
        name = QByteArray(SafeMove::partialPrefix) + QByteArray::number(::getpid()) + '-' +
               QByteArray::number(++counter);
    } while (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0);
    return name; // should the name be taken after all, creating it fails and so does the move
}

// The copy is in place; the original goes now. A file that cannot go takes its copy
// with it, so that nothing appears twice. A folder that lost part of its contents
// already has its only whole version in the copy, which therefore stays.
Outcome removeOriginal(int sourceDir, const QByteArray& sourceName, bool isFolder, CopyRecord& record,
                       int targetDir, const QByteArray& targetName) {
    const TreeRemove::Result removal = TreeRemove::removeOriginal(sourceDir, sourceName.constData(), record);
    // Also an original that some other program removed meanwhile: the item now exists only
    // as the copy, which must stay.
    if (removal.complete())
        return done;
    if (isFolder && removal.removed > 0) {
        qWarning().noquote() << QStringLiteral("Sorvanel: could not remove the original of %1: %2")
                                    .arg(FileName::forDisplay(FileName::decode(sourceName)), removal.error);
        return done;
    }
    const TreeRemove::Result takenBack = TreeRemove::removeCopy(targetDir, targetName.constData());
    ::fsync(targetDir);
    if (!takenBack.complete())
        return {false, removal.error + QStringLiteral(" (a copy was left at the destination)")};
    return {false, removal.error};
}

// One line for the item, however much of it the destination could not hold.
void logLosses(const QByteArray& sourceName, const QStringList& losses) {
    constexpr qsizetype named = 5;
    QString what = losses.mid(0, named).join(QStringLiteral("; "));
    if (losses.size() > named)
        what += QStringLiteral("; and %1 more").arg(losses.size() - named);
    qWarning().noquote() << QStringLiteral(
                                "Sorvanel: the copy of %1 on the other file system could not keep %2")
                                .arg(FileName::forDisplay(FileName::decode(sourceName)), what);
}

// Copy into a hidden name beside the destination, flush, rename into place without
// replacing, and only then remove the original.
Outcome moveAcrossAt(int sourceDir, const QByteArray& sourceName, int targetDir,
                     const QByteArray& targetName) {
    struct stat st {};
    // Tested first so that a taken name costs no copy; the rename below is what guarantees.
    if (::fstatat(targetDir, targetName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return failure(EEXIST);
    if (errno != ENOENT)
        return failure(errno);
    if (::fstatat(sourceDir, sourceName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failure(errno);
    const bool isFolder = S_ISDIR(st.st_mode);

    const QByteArray partial = freePartialName(targetDir);
    CopyRecord record;
    const Outcome copied =
        TreeCopy::copy(sourceDir, sourceName.constData(), targetDir, partial.constData(), record);
    if (!copied.ok)
        return copied;
    if (const int error =
            NoReplaceRename::rename(targetDir, partial.constData(), targetDir, targetName.constData())) {
        TreeRemove::removeCopy(targetDir, partial.constData());
        return failure(error);
    }
    if (::fsync(targetDir) != 0) {
        const int error = errno;
        TreeRemove::removeCopy(targetDir, targetName.constData());
        return failure(error);
    }
    TreeCopy::TestHooks::afterPlaced(sourceDir, sourceName.constData());
    const Outcome moved = removeOriginal(sourceDir, sourceName, isFolder, record, targetDir, targetName);
    if (moved.ok && !record.losses().isEmpty())
        logLosses(sourceName, record.losses());
    return moved;
}

Outcome moveAcross(const QByteArray& from, const QByteArray& to) {
    const auto [sourceFolder, sourceName] = splitPath(from);
    const auto [targetFolder, targetName] = splitPath(to);
    const UniqueFd source(::open(sourceFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!source.valid())
        return failure(errno);
    const UniqueFd target(::open(targetFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!target.valid())
        return failure(errno);
    return moveAcrossAt(source.get(), sourceName, target.get(), targetName);
}

} // namespace

namespace SafeMove {

Outcome move(const QString& from, const QString& to) {
    const QByteArray source = FileName::encode(from);
    const QByteArray target = FileName::encode(to);
    const int error = NoReplaceRename::rename(AT_FDCWD, source.constData(), AT_FDCWD, target.constData());
    if (error == EXDEV)
        return moveAcross(source, target);
    return error == 0 ? done : failure(error);
}

Outcome moveAt(int fromDir, const QByteArray& fromName, int toDir, const QByteArray& toName) {
    TreeCopy::TestHooks::beforeMove(fromDir, fromName.constData());
    const int error = NoReplaceRename::rename(fromDir, fromName.constData(), toDir, toName.constData());
    if (error == EXDEV)
        return moveAcrossAt(fromDir, fromName, toDir, toName);
    return error == 0 ? done : failure(error);
}

} // namespace SafeMove
