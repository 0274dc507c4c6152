// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

// An instant read from the file system, kept at its full precision.
struct FileTime {
    std::int64_t seconds = 0; // since 1970-01-01 UTC
    std::uint32_t nanoseconds = 0;

    friend auto operator<=>(const FileTime&, const FileTime&) = default;
};

// What the tidy rules need to know of one directory entry. Read with one statx call
// that never follows a symbolic link. When that call fails the entry has no
// properties at all (`readable` false) and every rule treats it accordingly.
struct ItemInfo {
    bool readable = false;
    bool isDirectory = false;
    bool isPackage = false; // a folder shown as one document, such as "Name.app"
    bool isSymlink = false;
    std::optional<FileTime> added;   // the inode change time stands in for "date added"
    std::optional<FileTime> created; // birth time, where the file system keeps one

    // The entry's age for the minimum-age rule: added, else created, else none (old).
    std::optional<FileTime> date() const { return added ? added : created; }

    static ItemInfo read(int directoryFd, const char* name);
    static ItemInfo read(const QString& path);
};

// True for the name of a folder that the desktop shows as one document.
bool isPackageName(const QString& name);

// True for a ".desktop" file of type Link: the Linux counterpart of an alias file.
bool isAliasFile(const QString& path);
