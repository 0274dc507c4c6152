// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The C library keeps freed heap memory for later allocations rather than giving it back to
// the system; after a list of many thousand desktop items goes, that is tens of megabytes
// the program holds for nothing. giveBack() returns what is free (every arena's free pages).
// Safe on any thread; it takes the allocator's locks one arena at a time.
namespace FreedMemory {

void giveBack();

} // namespace FreedMemory
