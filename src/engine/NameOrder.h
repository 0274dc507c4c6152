// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The order in which a file browser lists names: case and accents do not count, runs of
// digits compare by value ("file9" before "file10").
namespace NameOrder {

// The name with case folded and accents removed, computed once per name for sorting.
QString sortKey(const QString& name);

// <0, 0 or >0 as `a` sorts before, with or after `b`; both are sort keys, which compare
// as plain text.
int compareKeys(const QString& a, const QString& b);

} // namespace NameOrder
