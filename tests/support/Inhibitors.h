// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// What the mock logind on the private system bus holds.
namespace Inhibitors {

// True when logind is on the system bus (scripts/testenv without --no-logind).
bool logindPresent();

// Every lock logind lists, each as entry(what, who, why, mode), in its order.
QStringList list();

// How many Inhibit calls logind has answered so far; -1 when it cannot say.
int asked();

QString entry(const QString& what, const QString& who, const QString& why, const QString& mode);

} // namespace Inhibitors
