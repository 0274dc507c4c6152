// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TreeCopy.h"

// Comparing an original with its copy on another file system, to tell whether the
// original can go.
namespace TreeCompare {

// True when everything the item `sourceName` (in the folder open as `sourceDir`) holds is
// also in the item `copyName` (in `copyDir`), identical: the same type and mode, the same
// content for files (holes read as the zeros they stand for), the same target for
// symbolic links, and, for folders, every entry of the source identical in the copy by
// the same rule; names linked to one file in the copy are compared one by one, as the
// source's are. Of the extended attributes only those of the user namespace count, and
// only by value: one missing from the copy is accepted, since its file system may have
// refused it (which the move logged), while one with another value means the original
// changed after the copy was taken. Times and owners are not compared. The copy may hold
// more than the source: an original folder partly removed after its copy was complete.
// Every source entry compared goes into `record`, so that removing the source leaves
// alone anything that changes afterwards.
bool covers(int copyDir, const char* copyName, int sourceDir, const char* sourceName, CopyRecord& record);

} // namespace TreeCompare
