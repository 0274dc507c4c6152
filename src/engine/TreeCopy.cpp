#include "TreeCopy.h"

#include "TreeRemove.h"
#include "UniqueFd.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

using SafeMove::Outcome;

namespace {

const Outcome done{true, {}};

Outcome failure(int error) {
    return {false, QString::fromLocal8Bit(std::strerror(error))};
}

Outcome changed() {
    return {false, QStringLiteral("it changed while it was being copied")};
}

bool sameItem(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// FAT and some network file systems cannot hold a mode, an owner or a time and say so
// with EPERM or EOPNOTSUPP; the content matters more than these, so the copy goes on.
int metadataError(int result) {
    return result == 0 || errno == EPERM || errno == EOPNOTSUPP ? 0 : errno;
}

int keepMetadata(int fd, const struct stat& st) {
    ::fchown(fd, st.st_uid, st.st_gid); // only root can give an item away; best effort
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (const int error = metadataError(::fchmod(fd, st.st_mode & 07777)))
        return error;
    return metadataError(::futimens(fd, times));
}

int readWrite(int from, int to) {
    std::vector<char> buffer(1 << 17);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = ::write(to, buffer.data() + written, got - written);
            if (n > 0)
                written += n;
            else if (n == 0)
                return EIO;
            else if (errno != EINTR)
                return errno;
        }
    }
}

// Copies until the end of the source, wherever that turns out to be: a file that grows
// or shrinks meanwhile is caught afterwards by comparing its state.
int copyContent(int from, int to) {
    for (;;) {
        const ssize_t n = ::sendfile(to, from, nullptr, 1 << 30);
        if (n > 0)
            continue;
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        // sendfile continues from the file positions, and so does the plain loop.
        return errno == EINVAL || errno == ENOSYS ? readWrite(from, to) : errno;
    }
}

// Copying a mounted file system (a USB stick, a bind mount) and then emptying it would
// reach far beyond the item the user meant to move.
bool isMountRoot(int fd, const struct stat& st, int parentDir) {
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, 0, &sx) == 0 && (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return sx.stx_attributes & STATX_ATTR_MOUNT_ROOT;
    struct stat parent {};
    return ::fstat(parentDir, &parent) != 0 || parent.st_dev != st.st_dev; // kernels before 5.8
}

class Copier {
public:
    explicit Copier(CopyRecord& record)
        : m_record(record) {}

    bool createdAny = false; // the first entry created is the top one

    Outcome entry(int srcDir, const char* srcName, int dstDir, const char* dstName) {
        struct stat st {};
        if (::fstatat(srcDir, srcName, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return failure(errno);
        switch (st.st_mode & S_IFMT) {
        case S_IFLNK:
            return link(st, srcDir, srcName, dstDir, dstName);
        case S_IFREG:
            return file(st, srcDir, srcName, dstDir, dstName);
        case S_IFDIR:
            return folder(st, srcDir, srcName, dstDir, dstName);
        default:
            return {false,
                    QStringLiteral("pipes, sockets and devices cannot be copied to another file system")};
        }
    }

private:
    Outcome link(const struct stat& st, int srcDir, const char* srcName, int dstDir, const char* dstName) {
        // st_size is the target's length, but the link may change meanwhile: read until it fits.
        QByteArray target(qMax<qsizetype>(st.st_size, 255) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlinkat(srcDir, srcName, target.data(), target.size());
            if (n < 0)
                return failure(errno);
            if (n < target.size()) {
                target.truncate(n);
                break;
            }
            target.resize(target.size() * 2);
        }
        if (::symlinkat(target.constData(), dstDir, dstName) != 0)
            return failure(errno);
        createdAny = true;
        ::fchownat(dstDir, dstName, st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (const int error = metadataError(::utimensat(dstDir, dstName, times, AT_SYMLINK_NOFOLLOW)))
            return failure(error);
        m_record.add(st);
        return done;
    }

    Outcome file(const struct stat& listed, int srcDir, const char* srcName, int dstDir,
                 const char* dstName) {
        UniqueFd from(::openat(srcDir, srcName, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        struct stat before {};
        if (!from.valid() || ::fstat(from.get(), &before) != 0)
            return failure(errno);
        if (!sameItem(before, listed) || !S_ISREG(before.st_mode))
            return changed();
        UniqueFd to(::openat(dstDir, dstName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!to.valid())
            return failure(errno);
        createdAny = true;
        if (const int error = copyContent(from.get(), to.get()))
            return failure(error);
        struct stat after {};
        if (::fstat(from.get(), &after) != 0)
            return failure(errno);
        if (after.st_size != before.st_size || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
            after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
            return changed();
        if (const int error = keepMetadata(to.get(), before))
            return failure(error);
        if (::fsync(to.get()) != 0)
            return failure(errno);
        if (const int error = to.close())
            return failure(error);
        m_record.add(before);
        return done;
    }

    Outcome folder(const struct stat& listed, int srcDir, const char* srcName, int dstDir,
                   const char* dstName) {
        UniqueFd from(::openat(srcDir, srcName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!from.valid() || ::fstat(from.get(), &st) != 0)
            return failure(errno);
        if (!sameItem(st, listed))
            return changed();
        if (isMountRoot(from.get(), st, srcDir))
            return {false, QStringLiteral("it is, or holds, the mount point of another file system")};
        QList<QByteArray> names;
        if (const int error = TreeCopy::entryNames(from.get(), names))
            return failure(error);
        // Private while it fills; the folder's own mode comes last, as it may forbid writing.
        if (::mkdirat(dstDir, dstName, 0700) != 0)
            return failure(errno);
        createdAny = true;
        UniqueFd to(::openat(dstDir, dstName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!to.valid())
            return failure(errno);
        for (const QByteArray& name : std::as_const(names)) {
            if (Outcome copied = entry(from.get(), name.constData(), to.get(), name.constData()); !copied.ok)
                return copied;
        }
        // The times go after the entries, whose creation changed them.
        if (const int error = keepMetadata(to.get(), st))
            return failure(error);
        if (::fsync(to.get()) != 0)
            return failure(errno);
        m_record.add(st);
        return done;
    }

    CopyRecord& m_record;
};

} // namespace

namespace TreeCopy {

Outcome copy(int sourceDir, const char* sourceName, int targetDir, const char* name, CopyRecord& record) {
    Copier copier(record);
    Outcome copied = copier.entry(sourceDir, sourceName, targetDir, name);
    if (!copied.ok && copier.createdAny)
        TreeRemove::removeCopy(targetDir, name);
    return copied;
}

int entryNames(int dirFd, QList<QByteArray>& names) {
    // A directory stream of its own, so that `dirFd` keeps its position and stays open.
    const int own = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return errno;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        const int error = errno;
        ::close(own);
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return error;
}

} // namespace TreeCopy
