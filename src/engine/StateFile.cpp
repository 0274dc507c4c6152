// SPDX-License-Identifier: GPL-3.0-or-later
#include "StateFile.h"

#include "FileName.h"
#include "NoReplaceRename.h"
#include "Paths.h"
#include "TreeCopy.h"

#include <QDateTime>
#include <QDebug>
#include <QList>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// For a file named "journal" this gives ".journal.new-". replace() builds its temporary names on
// it and removeLeftovers() finds them by it, so both must keep using this one function.
QByteArray temporaryPrefix(const QByteArray& name) {
    return "." + name + ".new-";
}

} // namespace

namespace StateFile {

Opened openForReading(const QString& path, qint64 cap) {
    Opened opened;
    // O_NONBLOCK lets the open of a pipe without a writer return at once. O_NOFOLLOW covers only
    // the last component, and a link there fails with ELOOP, reported below.
    opened.fd =
        UniqueFd(::open(FileName::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.fd.valid()) {
        opened.missing = errno == ENOENT;
        if (!opened.missing)
            opened.problem =
                errno == ELOOP ? QStringLiteral("is a symbolic link") : Paths::describeError(errno);
        return opened;
    }
    struct stat st {};
    // Asked of the open descriptor, not the path, so the thing checked is the thing that will be
    // read even if the name changes hands meanwhile.
    if (::fstat(opened.fd.get(), &st) != 0) {
        opened.problem = Paths::describeError(errno);
    } else if (!S_ISREG(st.st_mode)) {
        opened.problem = S_ISDIR(st.st_mode)    ? QStringLiteral("is a folder")
                         : S_ISFIFO(st.st_mode) ? QStringLiteral("is a pipe")
                                                : QStringLiteral("is not a regular file");
    } else if (st.st_size > cap) {
        opened.problem = QStringLiteral("is larger than %1 MB").arg(cap >> 20);
    }
    // Closing it here keeps the rule callers rely on: a valid `fd` means a regular file within the
    // cap.
    if (!opened.problem.isEmpty())
        opened.fd = UniqueFd();
    opened.size = st.st_size;
    return opened;
}

int writeAll(int fd, const char* bytes, qsizetype size) {
    // write() may take less than it was given: of 10 bytes it takes 4, say, and the next round
    // offers the 6 from offset 4. An interrupted call is repeated, and a write of nothing becomes
    // EIO because errno is not set then.
    for (qsizetype written = 0; written < size;) {
        const ssize_t n = ::write(fd, bytes + written, size_t(size - written));
        if (n > 0)
            written += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return n == 0 ? EIO : errno;
    }
    return 0;
}

bool replace(const QString& path, const std::function<int(int fd)>& write, QString* error) {
    const auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QString why;
    if (!Paths::makeFolders(Paths::parentOf(path), &why))
        return failed(why);
    const UniqueFd folder(
        ::open(FileName::encode(Paths::parentOf(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return failed(Paths::describeError(errno));
    const QByteArray name = FileName::encode(Paths::lastComponent(path));
    QByteArray temporary;
    UniqueFd file;
    // O_EXCL makes a taken name fail with EEXIST, and only that moves on to the next number, from
    // "-0" up to "-99". Any other error ends the call at once.
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporary =
            temporaryPrefix(name) + QByteArray::number(::getpid()) + "-" + QByteArray::number(attempt);
        file = UniqueFd(::openat(folder.get(), temporary.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.valid() && errno != EEXIST)
            return failed(Paths::describeError(errno));
    }
    if (!file.valid())
        return failed(Paths::describeError(EEXIST));
    int problem = write(file.get());
    if (!problem && ::fsync(file.get()) != 0)
        problem = errno;
    // The close runs whether or not something failed before, but its result counts only when there
    // is no earlier error, so the first cause is the one reported.
    if (const int closed = file.close(); !problem)
        problem = closed;
    // Renaming only after the flush and close means the name never points at half-written content.
    // Both names are relative to the same open folder.
    if (!problem && ::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0)
        problem = errno;
    if (problem) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return failed(Paths::describeError(problem));
    }
    ::fsync(folder.get()); // the new name on disk too
    return true;
}

// The prefix leaves out the pid, so temporaries of every process match. It must not run during a
// replace() of the same path, whose rename would then find its temporary gone.
void removeLeftovers(const QString& path) {
    const UniqueFd folder(
        ::open(FileName::encode(Paths::parentOf(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QList<QByteArray> names;
    if (!folder.valid() || TreeCopy::entryNames(folder.get(), names) != 0)
        return;
    const QByteArray prefix = temporaryPrefix(FileName::encode(Paths::lastComponent(path)));
    for (const QByteArray& name : std::as_const(names)) {
        if (name.startsWith(prefix))
            ::unlinkat(folder.get(), name.constData(), 0);
    }
}

QString cannotKeepFilesIn(const QString& folder) {
    QString error;
    // As much as the journal's first entries: a full disk shows here, not halfway through.
    const QByteArray probe(64 * 1024, '\n');
    removeLeftovers(Paths::join(folder, QStringLiteral(".probe")));
    // Going through replace() tries each step a real file needs: making the folder, creating,
    // writing, flushing and renaming.
    if (!replace(
            Paths::join(folder, QStringLiteral(".probe")),
            [&probe](int fd) { return writeAll(fd, probe.constData(), probe.size()); }, &error))
        return error;
    ::unlink(FileName::encode(Paths::join(folder, QStringLiteral(".probe"))).constData());
    return QString();
}

QString setAside(const QString& path, const QString& what, const QString& why) {
    const QString aside = path + QStringLiteral(".set-aside-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QByteArray from = FileName::encode(path);
    const QByteArray to = FileName::encode(aside);
    // A non-zero result means the item is still at `path`, so the empty string returned below
    // tells the caller that the name is not free.
    if (const int error = NoReplaceRename::rename(AT_FDCWD, from.constData(), AT_FDCWD, to.constData())) {
        qWarning().noquote() << QStringLiteral("Sorvanel: %1 %2 %3, and could not be set aside: %4")
                                    .arg(what, FileName::forDisplay(path), why, Paths::describeError(error));
        return QString();
    }
    qWarning().noquote() << QStringLiteral("Sorvanel: %1 %2 %3; it is set aside as %4")
                                .arg(what, FileName::forDisplay(path), why, FileName::forDisplay(aside));
    return aside;
}

} // namespace StateFile
