// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileName.h"
#include "Tidier.h"

#include "Paths.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

#include <atomic>

#include <dirent.h>

namespace {

std::optional<QString> g_desktopOverride;

// True when `folder` is the home folder, a folder above it, or "/", as written or once
// symbolic links are resolved: the way the user's folder settings switch a standard
// folder off, and what a tidy must never sweep.
bool coversHome(const QString& folder) {
    return Paths::reaches(folder, QDir::homePath());
}

// The reported folder, else the fallback inside home; none (empty) when that too is the
// home folder or above it, however it gets there.
QString standardFolder(QStandardPaths::StandardLocation location, const QString& fallbackName,
                       std::atomic<bool>& warned) {
    const QString reported = QStandardPaths::writableLocation(location);
    if (!reported.isEmpty() && QDir::isAbsolutePath(reported) && !coversHome(reported))
        return QDir::cleanPath(reported);
    const QString fallback = QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackName);
    if (coversHome(fallback)) {
        if (!warned.exchange(true))
            qWarning().noquote() << QStringLiteral(
                                        "Sorvanel: %1 leads to the home folder or above it; it is not used")
                                        .arg(fallback);
        return {};
    }
    return fallback;
}

} // namespace

namespace Tidier {

void setDesktopOverride(const QString& folder) {
    g_desktopOverride = folder;
}

std::optional<QString> desktopOverride() {
    return g_desktopOverride;
}

QString desktop() {
    if (g_desktopOverride)
        return *g_desktopOverride;
    static std::atomic<bool> warned{false};
    return standardFolder(QStandardPaths::DesktopLocation, QStringLiteral("Desktop"), warned);
}

QString documents() {
    static std::atomic<bool> warned{false};
    return standardFolder(QStandardPaths::DocumentsLocation, QStringLiteral("Documents"), warned);
}

QString defaultArchive() {
    const QString folder = documents();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Desktop");
}

QString archiveProblem(const QString& source, const QString& archiveRoot) {
    if (!QDir::isAbsolutePath(archiveRoot))
        return QStringLiteral("no archive folder is set");
    // An archive that is the desktop, or holds it, would take the desktop into itself.
    if (Paths::reaches(archiveRoot, source))
        return QStringLiteral("the archive folder %1 is the desktop or a folder above it")
            .arg(FileName::forDisplay(archiveRoot));
    return {};
}

bool canRead(const QString& folder) {
    DIR* dir = ::opendir(FileName::encode(folder).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

} // namespace Tidier
