// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileManager.h"
#include "SessionBus.h"

#include "FileManagerProxy.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace {

// The request is not awaited, so this only bounds how long the user waits for the fallback
// when a file manager claims the name but never answers.
constexpr int showItemsTimeoutMs = 2000;

// Cleaning also drops a trailing slash, which revealItem() needs: the parent of "/home/u/docs" is
// "/home/u", but for "/home/u/docs/" QFileInfo would name the folder itself.
QString absoluteClean(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

FileManager::FileManager(Opener opener)
    : m_opener(opener ? std::move(opener)
                      : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); })) {}

bool FileManager::openFolder(const QString& path) const {
    return m_opener(QUrl::fromLocalFile(absoluteClean(path)));
}

QString FileManager::itemUri(const QString& path) {
    return QUrl::fromLocalFile(absoluteClean(path)).toString(QUrl::FullyEncoded);
}

void FileManager::revealItem(const QString& path, std::function<void(bool shown)> done) const {
    FileManagerProxy fileManager(QStringLiteral("org.freedesktop.FileManager1"),
                                 QStringLiteral("/org/freedesktop/FileManager1"), SessionBus::connection());
    fileManager.setTimeout(showItemsTimeoutMs);
    // The watcher has no parent and deletes itself after the reply, so the request may outlive
    // this FileManager. That is why the lambda copies the opener and does not capture `this`.
    auto* call = new QDBusPendingCallWatcher(fileManager.ShowItems({itemUri(path)}, QString()));
    // Worked out now, as a relative path depends on the working directory of the moment.
    const QString parent = QFileInfo(absoluteClean(path)).absolutePath();
    QObject::connect(call, &QDBusPendingCallWatcher::finished, call,
                     [opener = m_opener, parent, done = std::move(done)](QDBusPendingCallWatcher* call) {
                         // A time-out counts as an error too.
                         const bool shown = !call->isError();
                         if (!shown)
                             opener(QUrl::fromLocalFile(parent));
                         // Told after the fallback was tried; the opener's own result is not
                         // passed on.
                         if (done)
                             done(shown);
                         call->deleteLater();
                     });
}
