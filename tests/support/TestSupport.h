// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

#include <sys/types.h>

// Small helpers shared by the tests.
namespace TestSupport {

// Writes `content` to `path`, creating missing folders. Returns false on failure.
bool writeFile(const QString& path, const QByteArray& content = QByteArrayLiteral("x"));

// The content of the file at `path`, or an empty array.
QByteArray readFile(const QString& path);

// True when something (also a dangling symbolic link) is at `path`.
bool exists(const QString& path);

// The device of the file system holding `path`, or -1 when it cannot be read.
dev_t deviceOf(const QString& path);

// How many entries the folder has, "." and ".." aside; 0 when it cannot be read.
qsizetype entryCount(const QString& folder);

// Kills `child` `delayMs` after the item at `firstItem` has left `folder` (its first move;
// waiting at most 30 s for that), or earlier once `folder` holds `stopAt` entries or fewer.
// Returns the milliseconds waited after the first move.
qint64 killAfterFirstMove(QProcess& child, const QString& firstItem, const QString& folder, int delayMs,
                          qsizetype stopAt);

// The seed for a test's random choices: SORVANEL_KILL_SEED when set, else a fresh one,
// logged so that a failing run can be repeated.
std::uint32_t randomSeed();

// The source tree, for scripts and mock templates.
QString sourceDir();

} // namespace TestSupport
