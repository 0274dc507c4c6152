// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A count with its noun: "1 item", "0 items", "2 items". The singular only for exactly one.
inline QString countedItems(qint64 count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}
