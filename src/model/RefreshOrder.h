// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Numbers overlapping background refreshes so that a slow, older one that finishes late
// cannot overwrite the figures of a newer one that finished first.
class RefreshOrder {
public:
    // The number of a refresh that starts now.
    quint64 next() { return ++m_started; }

    // True when the result of refresh `number` is newer than every one applied so far;
    // it then counts as applied.
    bool accept(quint64 number) {
        if (number <= m_applied)
            return false;
        m_applied = number;
        return true;
    }

private:
    quint64 m_started = 0;
    quint64 m_applied = 0;
};
