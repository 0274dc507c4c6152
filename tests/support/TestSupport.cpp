// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstring>
#include <random>

#include <dirent.h>
#include <sys/stat.h>

namespace TestSupport {

// Gives tests plain file operations, file system queries and a way to kill a child process partway
// through moving files. killAfterFirstMove() does not talk to the child: it polls exists() and
// entryCount(), so its timing follows what the file system shows. Nothing is kept between calls.
bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool exists(const QString& path) {
    struct stat st {};
    // lstat looks at the link itself; stat would follow a dangling link and fail.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString sourceDir() {
    return QStringLiteral(SORVANEL_SOURCE_DIR);
}

dev_t deviceOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

qsizetype entryCount(const QString& folder) {
    qsizetype count = 0;
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(dir))
            count += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
        ::closedir(dir);
    }
    return count;
}

qint64 killAfterFirstMove(QProcess& child, const QString& firstItem, const QString& folder, int delayMs,
                          qsizetype stopAt) {
    QElapsedTimer clock;
    clock.start();
    // waitForFinished(0) returns at once, so a child that ends early stops the polling too.
    while (exists(firstItem) && !child.waitForFinished(0) && clock.elapsed() < 30000)
        QThread::usleep(100);
    // Restarted, so that delayMs and the returned time count from the first move, not from the
    // call.
    clock.start();
    while (clock.elapsed() < delayMs && entryCount(folder) > stopAt && !child.waitForFinished(0))
        QThread::usleep(200);
    const qint64 waited = clock.elapsed();
    child.kill();
    return waited;
}

std::uint32_t randomSeed() {
    const QByteArray given = qgetenv("SORVANEL_KILL_SEED");
    // Text that is no number gives seed 0, which is what toUInt() returns on failure.
    const std::uint32_t seed = given.isEmpty() ? std::random_device()() : given.toUInt();
    qInfo("seed %u (repeat with SORVANEL_KILL_SEED=%u)", seed, seed);
    return seed;
}

} // namespace TestSupport
