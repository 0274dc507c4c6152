// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScratchGuard.h"

#include "Paths.h"
#include "PreferencesStore.h"
#include "Settings.h"
#include "Tidier.h"

#include <QDir>

namespace {

// True when deleting `scratch` with everything in it would take `precious` with it.
bool reaches(const QString& scratch, const QString& precious) {
    return !scratch.isEmpty() && Paths::reaches(QDir::current().absoluteFilePath(scratch), precious);
}

// The archive the user's settings name, as the program would use it.
QString archiveFolder() {
    const PreferencesStore store;
    return Settings::archiveFolder(store.string(QStringLiteral("archivePath")));
}

} // namespace

QString ScratchGuard::refusal(const QString& scratch) {
    if (reaches(scratch, QDir::homePath()))
        return QStringLiteral("it is the home folder or a folder above it");
    if (reaches(scratch, Tidier::desktop()) || reaches(scratch, Tidier::documents()))
        return QStringLiteral("it is the desktop or documents folder, or holds one of them");
    if (reaches(scratch, archiveFolder()))
        return QStringLiteral("it is the archive folder or holds it");
    return {};
}

QString ScratchGuard::desktopRefusal(const QString& folder) {
    if (reaches(folder, QDir::homePath()))
        return QStringLiteral("it is the home folder or a folder above it");
    if (reaches(folder, archiveFolder()))
        return QStringLiteral("it is the archive folder or holds it");
    return {};
}
