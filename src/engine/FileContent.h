// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Copying the content of one file into another on a different file system.
namespace FileContent {

// Copies the content of the regular file open as `from` into the empty file open as
// `to` (both blocking), from the start to wherever the end of `from` turns out to be:
// a file that grows or shrinks meanwhile is for the caller to notice. Only the data is
// copied, so the holes of a sparse file (a disk image, a download in progress) stay holes
// and cost no space; `to` ends exactly as long as `from`. Returns 0 or an errno value.
int copy(int from, int to);

} // namespace FileContent
