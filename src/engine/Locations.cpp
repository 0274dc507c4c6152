#include "Tidier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <dirent.h>

namespace {

std::optional<QString> g_desktopOverride;

// True when `folder` is the home folder, a folder above it, or "/": the way the user's
// folder settings switch a standard folder off.
bool coversHome(const QString& folder) {
    const auto covers = [](const QString& candidate, const QString& home) {
        return candidate == home || candidate == QLatin1String("/") ||
               home.startsWith(candidate + QLatin1Char('/'));
    };
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString cleaned = QDir::cleanPath(folder);
    if (covers(cleaned, home))
        return true;
    // Also through symbolic links (a Desktop that links back to home).
    const QString realHome = QFileInfo(home).canonicalFilePath();
    const QString realFolder = QFileInfo(cleaned).canonicalFilePath();
    return !realHome.isEmpty() && !realFolder.isEmpty() && covers(realFolder, realHome);
}

QString standardFolder(QStandardPaths::StandardLocation location, const QString& fallbackName) {
    const QString reported = QStandardPaths::writableLocation(location);
    if (reported.isEmpty() || QDir::isRelativePath(reported) || coversHome(reported))
        return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackName);
    return QDir::cleanPath(reported);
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
    return standardFolder(QStandardPaths::DesktopLocation, QStringLiteral("Desktop"));
}

QString documents() {
    return standardFolder(QStandardPaths::DocumentsLocation, QStringLiteral("Documents"));
}

QString defaultArchive() {
    return documents() + QStringLiteral("/Desktop");
}

bool canRead(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

} // namespace Tidier
