// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoReplaceRename.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool flagRefused(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Neither link nor the flag: test the new name, then rename. Another program that
// creates the new name between the test and the rename would see its item replaced;
// that window is a few system calls wide and exists only on such file systems.
int checkedRename(int fromDir, const char* fromName, int toDir, const char* toName) {
    struct stat st {};
    if (::fstatat(toDir, toName, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::renameat(fromDir, fromName, toDir, toName) == 0 ? 0 : errno;
}

// mkdir reserves the name atomically and a folder may be renamed onto an empty one, so
// the only thing this can replace is our own placeholder. Should another program swap
// the placeholder for an empty folder of its own in between, that empty folder is what
// goes. rmdir never removes anything but an empty folder, so the clean-up is harmless.
int renameFolder(int fromDir, const char* fromName, int toDir, const char* toName) {
    if (::mkdirat(toDir, toName, 0700) != 0)
        return errno;
    if (::renameat(fromDir, fromName, toDir, toName) == 0)
        return 0;
    const int error = errno;
    ::unlinkat(toDir, toName, AT_REMOVEDIR);
    return error;
}

} // namespace

namespace NoReplaceRename {

int rename(int fromDir, const char* fromName, int toDir, const char* toName) {
    const int error = ::renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) == 0 ? 0 : errno;
    // EINVAL also means "a folder into itself"; the fallback then fails the same way.
    return flagRefused(error) ? renameWithoutFlag(fromDir, fromName, toDir, toName) : error;
}

int renameWithoutFlag(int fromDir, const char* fromName, int toDir, const char* toName) {
    struct stat st {};
    if (::fstatat(fromDir, fromName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return renameFolder(fromDir, fromName, toDir, toName);

    // linkat without AT_SYMLINK_FOLLOW links a symbolic link itself, and never replaces.
    if (::linkat(fromDir, fromName, toDir, toName, 0) == 0) {
        if (::unlinkat(fromDir, fromName, 0) == 0)
            return 0;
        const int error = errno;
        ::unlinkat(toDir, toName, 0); // the second name of the same item, not a copy
        return error;
    }
    switch (errno) {
    case EPERM: // no hard links on this file system, or the kernel's link protection
    case EOPNOTSUPP:
    case EMLINK:
    case ENOSYS:
        return checkedRename(fromDir, fromName, toDir, toName);
    default:
        return errno;
    }
}

} // namespace NoReplaceRename
