// SPDX-License-Identifier: GPL-3.0-or-later
#include "Directory.h"
#include "FileName.h"

#include <QFile>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

// Wraps a directory stream, opened from a path or from a folder already open, and passes its
// entries to a callback. A failed open leaves m_dir null, and the other methods then do nothing or
// return -1.
Directory::Directory(const QString& path)
    : m_dir(::opendir(FileName::encode(path).constData())) {}

Directory::Directory(int dirFd) {
    // Opening "." gives a separate read position, which a dup() of `dirFd` would share.
    const int own = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On success the stream owns `own` and closedir() closes it; otherwise it must be closed here.
    if (own >= 0 && !(m_dir = ::fdopendir(own)))
        ::close(own);
}

Directory::~Directory() {
    if (m_dir)
        ::closedir(m_dir);
}

int Directory::fd() const {
    return m_dir ? ::dirfd(m_dir) : -1;
}

namespace {

EntryType typeOf(unsigned char type) {
    switch (type) {
    case DT_REG:
        return EntryType::file;
    case DT_DIR:
        return EntryType::folder;
    case DT_LNK:
        return EntryType::link;
    case DT_UNKNOWN:
        return EntryType::unknown;
    default:
        return EntryType::other;
    }
}

} // namespace

void Directory::forEachName(const std::function<void(const char*)>& visit) {
    forEachEntry([&visit](const char* name, EntryType) { visit(name); });
}

void Directory::forEachEntry(const std::function<void(const char*, EntryType)>& visit) {
    if (!m_dir)
        return;
    // The stream isn't rewound, so another call carries on where this one stopped.
    while (const dirent* entry = ::readdir(m_dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        visit(name, typeOf(entry->d_type));
    }
}
