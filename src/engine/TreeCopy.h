// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SafeMove.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <sys/stat.h>

#include <functional>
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
    // A copied entry as this program's own change (a rename, a removed name) left it.
    void renew(const struct stat& st) {
        if (const auto found = m_entries.find({st.st_dev, st.st_ino}); found != m_entries.end())
            found->second = stamp(st);
    }

    // The same item, as far as what a rename of it leaves alone tells.
    static bool sameContent(const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT) &&
               a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
               a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }

    // What the copy could not keep of its original (an extended attribute the destination
    // refused, a hard link to a name outside the item), one phrase each, for the log.
    void addLoss(const QString& what) { m_losses.append(what); }
    const QStringList& losses() const { return m_losses; }

private:
    // The change time too: a program can put a file's modification time back after
    // rewriting it, but nothing short of the clock sets the change time back.
    struct Stamp {
        mode_t type;
        off_t size;
        time_t seconds;
        long nanoseconds;
        time_t changeSeconds;
        long changeNanoseconds;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stamp(const struct stat& st) {
        return {st.st_mode & S_IFMT, st.st_size,        st.st_mtim.tv_sec,
                st.st_mtim.tv_nsec,  st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
    }
    std::map<std::pair<dev_t, ino_t>, Stamp> m_entries;
    QStringList m_losses;
};

// Copying an item to another file system, as the first half of a move.
namespace TreeCopy {

// Copies the item `sourceName` of the folder open as `sourceDir` to `name` inside the
// folder open as `targetDir`: folders with everything in them, symbolic links as links
// (never followed), files with their content, holes kept; modes, times, the owner where
// permitted and extended attributes kept; files linked more than once within the item
// linked the same way; everything flushed to disk. What the destination cannot hold goes
// into `record`'s losses and the copy goes on. Pipes, sockets, devices and mount points
// make the copy fail. On failure nothing that the copy created is left behind.
SafeMove::Outcome copy(int sourceDir, const char* sourceName, int targetDir, const char* name,
                       CopyRecord& record);

// The names in the folder open as `dirFd`, without "." and "..". Returns 0 or an errno value.
int entryNames(int dirFd, QList<QByteArray>& names);

// Opens the entry `name` of the folder open as `dir` for reading (`flags` may add
// O_DIRECTORY) and fills `st` from the descriptor, for the caller to check what it got:
// never waiting, as opening a pipe or a device put in a listed file's place would, never
// following a symbolic link, never taking a terminal. A regular file comes back blocking,
// so that reading it behaves as usual. Returns the descriptor, or -1 with errno set.
int openForReading(int dir, const char* name, int flags, struct stat& st);

// Pipes, sockets and devices: nothing a copy can hold.
inline bool isSpecial(mode_t mode) {
    return S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode) || S_ISBLK(mode);
}

} // namespace TreeCopy

// Where tests step in to change the source at exactly the moment another program racing
// with a move would. Set only by tests, before a move starts; unset, each costs a test of
// an empty function, and only on the way across file systems.
namespace TreeCopy::TestHooks {

using Hook = std::function<void(int dir, const char* name)>;

// Called with each source entry once it was looked at, before it is opened.
void setBeforeOpen(Hook hook);
// Called by a move across file systems with its original, once the copy is in place and
// before the original goes.
void setAfterPlaced(Hook hook);

// Called by a move between open folders with its item, before anything happens to it.
void setBeforeMove(Hook hook);
// Called with each entry of an original that removing it found unchanged, before it goes.
void setBeforeRemove(Hook hook);

void beforeOpen(int dir, const char* name);
void beforeMove(int dir, const char* name);
void beforeRemove(int dir, const char* name);
void afterPlaced(int dir, const char* name);

} // namespace TreeCopy::TestHooks
