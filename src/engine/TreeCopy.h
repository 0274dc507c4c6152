#pragma once

#include "SafeMove.h"

#include <QByteArray>
#include <QList>

#include <sys/stat.h>

#include <map>
#include <utility>

// What each source entry looked like when its copy was taken, so that removing the
// original can leave alone anything that changed or appeared after that.
class CopyRecord {
public:
    void add(const struct stat& st) { m_entries[{st.st_dev, st.st_ino}] = stamp(st); }
    // True when `st` is an entry that was copied and has not changed since.
    bool has(const struct stat& st) const {
        const auto found = m_entries.find({st.st_dev, st.st_ino});
        return found != m_entries.end() && found->second == stamp(st);
    }

private:
    struct Stamp {
        mode_t type;
        off_t size;
        time_t seconds;
        long nanoseconds;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stamp(const struct stat& st) {
        return {st.st_mode & S_IFMT, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    }
    std::map<std::pair<dev_t, ino_t>, Stamp> m_entries;
};

// Copying an item to another file system, as the first half of a move.
namespace TreeCopy {

// Copies the item `sourceName` of the folder open as `sourceDir` to `name` inside the
// folder open as `targetDir`: folders with everything in them, symbolic links as links
// (never followed), files with their content; modes and times kept, everything flushed
// to disk. Pipes, sockets, devices and mount points make the copy fail. On failure
// nothing that the copy created is left behind.
SafeMove::Outcome copy(int sourceDir, const char* sourceName, int targetDir, const char* name,
                       CopyRecord& record);

// The names in the folder open as `dirFd`, without "." and "..". Returns 0 or an errno value.
int entryNames(int dirFd, QList<QByteArray>& names);

} // namespace TreeCopy
