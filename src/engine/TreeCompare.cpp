// SPDX-License-Identifier: GPL-3.0-or-later
#include "TreeCompare.h"

#include "ExtendedAttributes.h"
#include "TreeRemove.h"
#include "UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Inode numbers are unique only within one device, so both must match.
bool sameItem(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Fills `buffer` as far as the file goes; the count read, or -1.
ssize_t readFull(int fd, char* buffer, size_t size) {
    // A single read may return less than was asked for; filling the buffer keeps the two files in
    // step when their chunks are compared.
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        got += size_t(n);
    }
    return ssize_t(got);
}

// Opened without blocking (a pipe put in a file's place must not hang the caller) and
// checked to be the item that was looked at, of the same type. A descriptor, or -1.
int openListed(int dir, const char* name, const struct stat& listed, int flags) {
    struct stat st {};
    const int fd = TreeCopy::openForReading(dir, name, flags, st);
    // The name may have come to mean something else since it was looked at. The type is checked
    // too, because a freed inode number can be reused for another kind of item.
    if (fd >= 0 && (!sameItem(st, listed) || (st.st_mode & S_IFMT) != (listed.st_mode & S_IFMT))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sameContent(int copyDir, const char* copyName, const struct stat& copy, int sourceDir,
                 const char* sourceName, const struct stat& source) {
    if (copy.st_size != source.st_size)
        return false;
    const UniqueFd a(openListed(copyDir, copyName, copy, 0));
    const UniqueFd b(openListed(sourceDir, sourceName, source, 0));
    if (!a.valid() || !b.valid() || !ExtendedAttributes::userValuesAgree(b.get(), a.get()))
        return false;
    std::vector<char> left(1 << 16), right(1 << 16);
    // Equal files give equal counts on each pass: 70000 bytes come as 65536, then 4464, then 0,
    // which ends the loop with true. A read error on either side counts as a difference.
    for (;;) {
        const ssize_t n = readFull(a.get(), left.data(), left.size());
        const ssize_t m = readFull(b.get(), right.data(), right.size());
        if (n < 0 || n != m || std::memcmp(left.data(), right.data(), size_t(n)) != 0)
            return false;
        if (n == 0)
            return true;
    }
}

bool sameTarget(int copyDir, const char* copyName, int sourceDir, const char* sourceName) {
    const auto target = [](int dir, const char* name) {
        QByteArray text(4096, '\0');
        const ssize_t n = ::readlinkat(dir, name, text.data(), size_t(text.size()));
        // A result that fills the buffer may have been cut short, so it is treated like a failed
        // read; the longest target accepted is 4095 bytes. Both cases give an empty array, which
        // the test below refuses, so two failures never pass as equal.
        return n < 0 || n == text.size() ? QByteArray() : text.left(n);
    };
    const QByteArray copy = target(copyDir, copyName);
    return !copy.isEmpty() && copy == target(sourceDir, sourceName);
}

bool folderCovered(int copyDir, const char* copyName, const struct stat& copy, int sourceDir,
                   const char* sourceName, const struct stat& source, CopyRecord& record) {
    const UniqueFd a(openListed(copyDir, copyName, copy, O_DIRECTORY));
    const UniqueFd b(openListed(sourceDir, sourceName, source, O_DIRECTORY));
    QList<QByteArray> names;
    if (!a.valid() || !b.valid() || !ExtendedAttributes::userValuesAgree(b.get(), a.get()) ||
        TreeCopy::entryNames(b.get(), names) != 0)
        return false;
    QList<QByteArray> setAside;
    for (const QByteArray& name : std::as_const(names)) {
        if (name.startsWith(TreeRemove::asidePrefix)) {
            setAside.append(name);
            continue;
        }
        if (!TreeCompare::covers(a.get(), name.constData(), b.get(), name.constData(), record))
            return false;
    }
    if (setAside.isEmpty())
        return true;
    // A removal stopped between setting an entry aside and removing it (a kill): the entry's
    // own name is gone from the original, and the copy holds it under that name.
    QList<QByteArray> copied;
    if (TreeCopy::entryNames(a.get(), copied) != 0)
        return false;
    for (const QByteArray& aside : std::as_const(setAside)) {
        const auto match = std::find_if(copied.cbegin(), copied.cend(), [&](const QByteArray& name) {
            return !names.contains(name) &&
                   TreeCompare::covers(a.get(), name.constData(), b.get(), aside.constData(), record);
        });
        if (match == copied.cend())
            return false;
        copied.erase(match);
    }
    return true;
}

} // namespace

namespace TreeCompare {

bool covers(int copyDir, const char* copyName, int sourceDir, const char* sourceName, CopyRecord& record) {
    struct stat copy {};
    struct stat source {};
    if (::fstatat(copyDir, copyName, &copy, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(sourceDir, sourceName, &source, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if ((copy.st_mode & S_IFMT) != (source.st_mode & S_IFMT))
        return false;
    // A symbolic link's own mode means nothing on Linux and is not copied.
    if (!S_ISLNK(source.st_mode) && (copy.st_mode & 07777) != (source.st_mode & 07777))
        return false;
    bool same = false;
    switch (source.st_mode & S_IFMT) {
    case S_IFREG:
        same = sameContent(copyDir, copyName, copy, sourceDir, sourceName, source);
        break;
    case S_IFLNK:
        same = sameTarget(copyDir, copyName, sourceDir, sourceName);
        break;
    case S_IFDIR:
        same = folderCovered(copyDir, copyName, copy, sourceDir, sourceName, source, record);
        break;
    default: // never copied, so never a copy
        break;
    }
    // Reached for a folder only after all its entries, so contents are recorded before the folder
    // itself. The details recorded were taken before the comparison began.
    if (same)
        record.add(source);
    return same;
}

} // namespace TreeCompare
