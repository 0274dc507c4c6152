// SPDX-License-Identifier: GPL-3.0-or-later
#include "TreeCopy.h"

namespace TreeCopy::TestHooks {

namespace {
// Each of these four slots starts empty and holds one hook; setting another replaces it, and while
// empty its call does nothing.
Hook beforeOpenHook;
Hook afterPlacedHook;
Hook beforeMoveHook;
Hook beforeRemoveHook;
} // namespace

void setBeforeOpen(Hook hook) {
    beforeOpenHook = std::move(hook);
}

void setAfterPlaced(Hook hook) {
    afterPlacedHook = std::move(hook);
}

void setBeforeMove(Hook hook) {
    beforeMoveHook = std::move(hook);
}

void setBeforeRemove(Hook hook) {
    beforeRemoveHook = std::move(hook);
}

// Remover::entry calls this only when it has a record, after the entry matched it and before the
// rename or folder open, so a hook can swap the entry and exercise the later recheck.
void beforeRemove(int dir, const char* name) {
    if (beforeRemoveHook)
        beforeRemoveHook(dir, name);
}

void beforeMove(int dir, const char* name) {
    if (beforeMoveHook)
        beforeMoveHook(dir, name);
}

void beforeOpen(int dir, const char* name) {
    if (beforeOpenHook)
        beforeOpenHook(dir, name);
}

void afterPlaced(int dir, const char* name) {
    if (afterPlacedHook)
        afterPlacedHook(dir, name);
}

} // namespace TreeCopy::TestHooks
