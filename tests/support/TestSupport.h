#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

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

// The source tree, for scripts and mock templates.
QString sourceDir();

} // namespace TestSupport
