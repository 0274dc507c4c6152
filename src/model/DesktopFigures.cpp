// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopFigures.h"

// Stores all three figures before emitting anything, so a slot answering one signal already reads
// the new values of the others; an unchanged figure emits nothing.
void DesktopFigures::apply(const QStringList& items, bool access, int count) {
    const bool itemsDiffer = items != m_items;
    const bool accessDiffers = access != m_access;
    const bool countDiffers = count != m_count;
    m_items = items;
    m_access = access;
    m_count = count;
    if (itemsDiffer)
        Q_EMIT itemsChanged();
    if (accessDiffers)
        Q_EMIT accessChanged();
    if (countDiffers)
        Q_EMIT countChanged();
}
