// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EntryType.h"

#include <QByteArray>
#include <QString>

#include <dirent.h>
#include <functional>

// An open folder whose entries can be read by name, closed when it goes out of scope.
class Directory {
public:
    explicit Directory(const QString& path);
    // The folder open as `dirFd`, read through a descriptor of its own; `dirFd` stays as it is.
    explicit Directory(int dirFd);
    ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    bool isOpen() const { return m_dir != nullptr; }
    int fd() const;

    // Calls `visit` with the raw name of every entry except "." and "..".
    void forEachName(const std::function<void(const char* name)>& visit);
    // The same, with what the listing says each entry is.
    void forEachEntry(const std::function<void(const char* name, EntryType type)>& visit);

private:
    DIR* m_dir = nullptr;
};
