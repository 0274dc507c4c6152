#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Small helpers shared by the tests.
namespace TestSupport {

// Writes `content` to `path`, creating missing folders. Returns false on failure.
bool writeFile(const QString& path, const QByteArray& content = QByteArrayLiteral("x"));

// The content of the file at `path`, or an empty array.
QByteArray readFile(const QString& path);

// True when something (also a dangling symbolic link) is at `path`.
bool exists(const QString& path);

// The source tree, for scripts and mock templates.
QString sourceDir();

} // namespace TestSupport
