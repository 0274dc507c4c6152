// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Renaming within one file system without ever replacing what is at the new name.
// Both functions return 0 on success, else an errno value (EEXIST when the new name is
// taken, EXDEV when the two names lie on different file systems).
namespace NoReplaceRename {

// renameat2 with RENAME_NOREPLACE; where the file system refuses that flag, the same
// promise kept by other means (renameWithoutFlag).
int rename(int fromDir, const char* fromName, int toDir, const char* toName);

// For file systems without RENAME_NOREPLACE: link + unlink for anything but a folder,
// a rename onto a freshly made empty placeholder for a folder, and a checked rename
// where neither is possible.
int renameWithoutFlag(int fromDir, const char* fromName, int toDir, const char* toName);

} // namespace NoReplaceRename
