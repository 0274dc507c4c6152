// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Moving an item without ever replacing or losing anything.
namespace SafeMove {

struct Outcome {
    bool ok = false;
    QString error; // a human-readable reason when !ok
    int code = 0;  // the system's error number behind it, when there is one
};

// Moves the item at `from` (file, folder, symbolic link; links are never followed) to
// `to`, which must not exist. Within one file system this is a rename that refuses to
// replace. Across file systems the item is copied into a temporary name inside the
// destination folder, flushed to disk, renamed into place without replacing, and only
// then is the source removed; a failed copy leaves the source untouched and no partial
// copy behind. A copy keeps what a rename keeps: content with its holes, extended
// attributes, mode, owner where permitted, times to the nanosecond, symbolic links as
// links and hard links within the item as one file; what the destination cannot hold is
// logged, one line per item. An original that vanished once its copy was in place
// leaves the copy as the item, moved. An original file that cannot be removed takes its copy back out (a
// failure); an original folder that can be removed only in part leaves the whole copy
// in place, counts as moved and is logged. Items that changed after their copy was
// taken are never removed, and mount points are never carried across. Never throws.
Outcome move(const QString& from, const QString& to);

// The same for the entry `fromName` of the folder open as `fromDir`, to `toName` in the
// folder open as `toDir`: nothing on the way is looked up by path again.
Outcome moveAt(int fromDir, const QByteArray& fromName, int toDir, const QByteArray& toName);

// Prefix of the temporary names used while copying across file systems.
inline constexpr char partialPrefix[] = ".sorvanel-partial-";

} // namespace SafeMove
