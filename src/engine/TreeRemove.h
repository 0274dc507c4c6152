// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TreeCopy.h"

#include <QString>

// Removing an item with everything in it, never following a symbolic link.
namespace TreeRemove {

// How an entry of an original is named in the moment between being checked and removed;
// one found under such a name was copied, and was on its way out.
inline constexpr char asidePrefix[] = ".sorvanel-removing-";

struct Result {
    int removed = 0; // entries removed
    QString error;   // why something stayed; empty when everything went
    bool complete() const { return error.isEmpty(); }
};

// Removes a copy this program made (`name` inside the folder open as `dir`), making
// its folders writable first, since a copied read-only folder would refuse.
Result removeCopy(int dir, const char* name);

// Removes an original after it was copied: only entries that `record` holds unchanged,
// so anything written or added since the copy was taken stays where it is. Each entry but
// a folder is first renamed to a private name in its folder and checked there, so that
// what another program puts under its name at that moment is never what goes. Entries
// that are already gone, the item itself included, count as removed: complete() then.
// `record` follows the changes the removal itself makes (to files with more names).
Result removeOriginal(int dir, const char* name, CopyRecord& record);

} // namespace TreeRemove
