// SPDX-License-Identifier: GPL-3.0-or-later
#include "TreeCopy.h"

#include "ExtendedAttributes.h"
#include "FileContent.h"
#include "FileName.h"
#include "TreeRemove.h"
#include "UniqueFd.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using SafeMove::Outcome;

namespace {

const Outcome done{true, {}};

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

Outcome failure(int error) {
    return {false, reason(error)};
}

Outcome changed() {
    return {false, QStringLiteral("it changed while it was being copied")};
}

Outcome becameSpecial() {
    return {false, QStringLiteral("it became a pipe, socket or device while it was being copied")};
}

bool sameItem(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// FAT and some network file systems cannot hold a mode, an owner or a time and say so
// with EPERM or EOPNOTSUPP; the content matters more than these, so the copy goes on.
int metadataError(int result) {
    return result == 0 || errno == EPERM || errno == EOPNOTSUPP ? 0 : errno;
}

// A destination without hard links (FAT), a file at its most links, or a first copy out
// of reach (too deep, in a folder that may not be searched): the second name gets a copy
// of its own instead.
bool linkRefused(int error) {
    return error == EPERM || error == EMLINK || error == EOPNOTSUPP || error == ENAMETOOLONG ||
           error == EACCES;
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
    Copier(CopyRecord& record, int targetDir, const char* targetName, const char* sourceName)
        : m_record(record)
        , m_targetDir(targetDir)
        , m_targetName(targetName)
        , m_itemName(FileName::forDisplay(FileName::decode(sourceName))) {}

    bool createdAny = false; // the first entry created is the top one

    Outcome entry(int srcDir, const char* srcName, int dstDir, const char* dstName) {
        struct stat st {};
        if (::fstatat(srcDir, srcName, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return failure(errno);
        TreeCopy::TestHooks::beforeOpen(srcDir, srcName);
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

    // Once the whole item is copied: a file with names outside it has a copy of its own,
    // while those names stay linked to the original.
    void noteOutsideLinks() {
        for (const auto& [key, linked] : m_linked) {
            if (linked.seen >= linked.links)
                continue;
            m_record.addLoss(linked.path.isEmpty()
                                 ? QStringLiteral("the hard links of %1 to other names").arg(m_itemName)
                                 : QStringLiteral("the hard links of %1 to names outside %2")
                                       .arg(shown(linked.path), m_itemName));
        }
    }

private:
    // A file with more than one name, as first copied.
    struct Linked {
        QByteArray path; // within the item
        nlink_t links;   // names it had then
        nlink_t seen;    // names found within the item
    };

    QString shown(const QByteArray& path) const {
        return path.isEmpty() ? m_itemName
                              : m_itemName + QLatin1Char('/') + FileName::forDisplay(FileName::decode(path));
    }

    // Why a listed entry could not be opened or read: another kind of item may have taken
    // its place.
    Outcome unreadable(int error, int dir, const char* name, const struct stat& listed) const {
        struct stat now {};
        if (::fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) == 0) {
            if (TreeCopy::isSpecial(now.st_mode))
                return becameSpecial();
            if (!sameItem(now, listed) || (now.st_mode & S_IFMT) != (listed.st_mode & S_IFMT))
                return changed();
        }
        return failure(error);
    }

    // Whether what was opened is the entry that was listed.
    static Outcome isListed(const struct stat& opened, const struct stat& listed) {
        if (TreeCopy::isSpecial(opened.st_mode))
            return becameSpecial();
        if (!sameItem(opened, listed) || (opened.st_mode & S_IFMT) != (listed.st_mode & S_IFMT))
            return changed();
        return done;
    }

    int keepAttributes(const ExtendedAttributes::Item& from, const ExtendedAttributes::Item& to) {
        QStringList notKept;
        const int error = ExtendedAttributes::copy(from, to, notKept);
        for (const QString& attribute : std::as_const(notKept))
            m_record.addLoss(QStringLiteral("the extended attribute %1 of %2").arg(attribute, shown(m_path)));
        return error;
    }

    // Owner, attributes, mode, times, in that order: a new owner drops a program's file
    // capabilities, which come back with the attributes; an access list sets mode bits,
    // which then get their own value; and the times must come after every change.
    int keepMetadata(int from, int to, const struct stat& st) {
        ::fchown(to, st.st_uid, st.st_gid); // only root can give an item away; best effort
        if (const int error = keepAttributes({from}, {to}))
            return error;
        if (const int error = metadataError(::fchmod(to, st.st_mode & 07777)))
            return error;
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        return metadataError(::futimens(to, times));
    }

    Outcome link(const struct stat& st, int srcDir, const char* srcName, int dstDir, const char* dstName) {
        // st_size is the target's length, but the link may change meanwhile: read until it fits.
        QByteArray target(qMax<qsizetype>(st.st_size, 255) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlinkat(srcDir, srcName, target.data(), target.size());
            if (n < 0)
                return unreadable(errno, srcDir, srcName, st);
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
        if (const int error = keepAttributes({-1, srcDir, srcName}, {-1, dstDir, dstName}))
            return failure(error);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (const int error = metadataError(::utimensat(dstDir, dstName, times, AT_SYMLINK_NOFOLLOW)))
            return failure(error);
        m_record.add(st);
        return done;
    }

    // Another name of a file already copied becomes another name of its copy. Nothing when
    // the destination will not link it, and the file is copied once more.
    std::optional<Outcome> hardLink(const Linked& first, const struct stat& listed, int dstDir,
                                    const char* dstName) {
        if (!m_record.has(listed)) // changed since its copy was taken
            return changed();
        const QByteArray firstCopy = m_targetName + '/' + first.path;
        if (::linkat(m_targetDir, firstCopy.constData(), dstDir, dstName, 0) == 0)
            return done;
        const int error = errno;
        if (!linkRefused(error))
            return failure(error);
        m_record.addLoss(QStringLiteral("the hard link between %1 and %2 (%3)")
                             .arg(shown(first.path), shown(m_path), reason(error)));
        return std::nullopt;
    }

    Outcome file(const struct stat& listed, int srcDir, const char* srcName, int dstDir,
                 const char* dstName) {
        const std::pair key{listed.st_dev, listed.st_ino};
        if (const auto first = m_linked.find(key); first != m_linked.end()) {
            ++first->second.seen;
            if (std::optional<Outcome> linked = hardLink(first->second, listed, dstDir, dstName))
                return *linked;
        }
        struct stat before {};
        UniqueFd from(TreeCopy::openForReading(srcDir, srcName, 0, before));
        if (!from.valid())
            return unreadable(errno, srcDir, srcName, listed);
        if (Outcome same = isListed(before, listed); !same.ok)
            return same;
        UniqueFd to(::openat(dstDir, dstName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!to.valid())
            return failure(errno);
        createdAny = true;
        if (const int error = FileContent::copy(from.get(), to.get()))
            return failure(error);
        struct stat after {};
        if (::fstat(from.get(), &after) != 0)
            return failure(errno);
        if (!CopyRecord::sameContent(after, before) || after.st_ctim.tv_sec != before.st_ctim.tv_sec ||
            after.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
            return changed();
        if (const int error = keepMetadata(from.get(), to.get(), before))
            return failure(error);
        if (::fsync(to.get()) != 0)
            return failure(errno);
        if (const int error = to.close())
            return failure(error);
        m_record.add(before);
        if (before.st_nlink > 1)
            m_linked.try_emplace(key, Linked{m_path, before.st_nlink, 1});
        return done;
    }

    Outcome folder(const struct stat& listed, int srcDir, const char* srcName, int dstDir,
                   const char* dstName) {
        struct stat st {};
        UniqueFd from(TreeCopy::openForReading(srcDir, srcName, O_DIRECTORY, st));
        if (!from.valid())
            return unreadable(errno, srcDir, srcName, listed);
        if (Outcome same = isListed(st, listed); !same.ok)
            return same;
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
            const qsizetype depth = m_path.size();
            m_path += m_path.isEmpty() ? name : '/' + name;
            Outcome copied = entry(from.get(), name.constData(), to.get(), name.constData());
            m_path.truncate(depth);
            if (!copied.ok)
                return copied;
        }
        // The times go after the entries, whose creation changed them.
        if (const int error = keepMetadata(from.get(), to.get(), st))
            return failure(error);
        if (::fsync(to.get()) != 0)
            return failure(errno);
        m_record.add(st);
        return done;
    }

    CopyRecord& m_record;
    const int m_targetDir;
    const QByteArray m_targetName;
    const QString m_itemName;
    QByteArray m_path; // of the entry being copied, within the item; empty for the item
    std::map<std::pair<dev_t, ino_t>, Linked> m_linked;
};

} // namespace

namespace TreeCopy {

Outcome copy(int sourceDir, const char* sourceName, int targetDir, const char* name, CopyRecord& record) {
    Copier copier(record, targetDir, name, sourceName);
    Outcome copied = copier.entry(sourceDir, sourceName, targetDir, name);
    if (!copied.ok && copier.createdAny)
        TreeRemove::removeCopy(targetDir, name);
    if (copied.ok)
        copier.noteOutsideLinks();
    return copied;
}

int openForReading(int dir, const char* name, int flags, struct stat& st) {
    const int fd = ::openat(dir, name, flags | O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    bool ready = ::fstat(fd, &st) == 0;
    if (ready && S_ISREG(st.st_mode)) {
        const int status = ::fcntl(fd, F_GETFL);
        ready = status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
    }
    if (!ready) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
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
