// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "UniqueFd.h"

#include <QString>

#include <functional>

// The program's own files in its state folder (the tidy journal, the last tidy's record):
// regular files of ours. They are never opened through a symbolic link, never waited on
// (a pipe or a device in their place is not read), read with a size cap and replaced as a
// whole, so that whatever is found at their names can neither hang nor mislead the
// program, nor have it write somewhere else.
namespace StateFile {

struct Opened {
    UniqueFd fd;
    qint64 size = 0;
    bool missing = false; // nothing at the path
    QString problem;      // why what is there cannot be read; empty when `fd` is valid or missing
};

// Opens `path` for reading (O_NOFOLLOW, O_NONBLOCK) and checks that it is a regular file
// of at most `cap` bytes.
Opened openForReading(const QString& path, qint64 cap);

// Writes a temporary file in the folder of `path` through `write` (0 or an errno value), flushes it to disk
// and renames it over `path`: a symbolic link there is replaced, never followed, and a run cut short leaves
// the old file whole. The folder is made when missing. False, with the reason in `error`, when anything
// failed; nothing then changed at `path`.
bool replace(const QString& path, const std::function<int(int fd)>& write, QString* error = nullptr);

// Removes the temporary files of replace() for `path` that a process ended in the middle
// left behind.
void removeLeftovers(const QString& path);

// Renames what is at `path` out of the way, to `path` + ".set-aside-" + the time, so that
// the program goes on without it; logs one line naming `what` it was and `why`. Returns
// the new name, or empty when it could not be moved (logged too).
QString setAside(const QString& path, const QString& what, const QString& why);

// Whether files can be kept in `folder` (made when missing): a small file is written,
// synced and removed. Empty when they can, else the reason.
QString cannotKeepFilesIn(const QString& folder);

// Writes all of `bytes` to `fd`; 0 or an errno value.
int writeAll(int fd, const char* bytes, qsizetype size);

} // namespace StateFile
