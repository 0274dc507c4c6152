// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>

class QObject;

// Who is at the other end of a bus connection. Main thread.
namespace BusPeer {

// Looks up the name of the process that owns `uniqueName` on `bus` (its /proc comm, such as
// "gnome-shell"), then calls `done` on `context`'s thread; with an empty name when the bus
// or the process would not tell. Never waits: the bus is asked asynchronously and the file
// is read on a worker.
void processName(const QDBusConnection& bus, const QString& uniqueName, QObject* context,
                 std::function<void(const QString&)> done);

} // namespace BusPeer
