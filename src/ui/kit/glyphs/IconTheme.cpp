// SPDX-License-Identifier: GPL-3.0-or-later
#include "IconTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

namespace {

QString& chosen() {
    static QString name;
    return name;
}

} // namespace

QString IconTheme::useCommonWhereNoneIsNamed() {
    const QString named = QIcon::themeName();
    if (!named.isEmpty() && named != QLatin1String("hicolor"))
        return named;
    // Some platforms (the offscreen one) leave out the shared data folders' icons.
    QStringList folders = QIcon::themeSearchPaths();
    for (const QString& shared : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory)) {
        if (!folders.contains(shared))
            folders.append(shared);
    }
    // The candidate is the outer loop, so Adwaita in the last folder still wins over breeze in the
    // first.
    for (const QString& candidate : {QStringLiteral("Adwaita"), QStringLiteral("breeze")}) {
        for (const QString& folder : std::as_const(folders)) {
            if (QFileInfo::exists(QDir(folder).filePath(candidate + QStringLiteral("/index.theme")))) {
                if (folders != QIcon::themeSearchPaths())
                    QIcon::setThemeSearchPaths(folders);
                // In place of none: Qt consults a fallback theme only after a named one.
                QIcon::setThemeName(candidate);
                chosen() = candidate;
                return candidate;
            }
        }
    }
    return named;
}

bool IconTheme::desktopNamed() {
    const QString name = QIcon::themeName();
    return !name.isEmpty() && name != QLatin1String("hicolor") && name != chosen();
}
