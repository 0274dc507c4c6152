// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemInfo.h"
#include "KindTable.h"
#include "Paths.h"
#include "Tidier.h"
#include "TypeByName.h"

#include <QHash>
#include <QMutex>

namespace {

bool isScreenshotName(const QString& name) {
    static const QLatin1String prefixes[] = {
        QLatin1String("Screenshot "),
        QLatin1String("Screen Shot "),
        QLatin1String("Screen Recording "),
        QLatin1String("CleanShot "),
    };
    for (QLatin1String prefix : prefixes) {
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}

// isAliasFile reads only a regular file: opening a named pipe would block until
// something writes to it.
bool isAlias(const QString& path, const QString& name) {
    return name.endsWith(QLatin1String(".desktop")) && isAliasFile(path);
}

// Walking a type's ancestors through the database is slow and the answer never changes
// while the program runs: each type's kind is worked out once.
QString kindOfType(const QMimeType& type) {
    static QMutex mutex;
    static QHash<QString, QString> known;
    {
        const QMutexLocker lock(&mutex);
        const auto found = known.constFind(type.name());
        if (found != known.cend())
            return *found;
    }
    QString kind = KindTable::kindOf(type);
    if (kind.isEmpty())
        kind = QStringLiteral("Other");
    const QMutexLocker lock(&mutex);
    known.insert(type.name(), kind);
    return kind;
}

} // namespace

QString Tidier::kind(const QString& path) {
    return kind(path, EntryType::unknown);
}

QString Tidier::kind(const QString& path, EntryType type) {
    QString item = path;
    while (item.size() > 1 && item.endsWith(QLatin1Char('/')))
        item.chop(1);
    const QString name = Paths::lastComponent(item);
    ItemInfo info;
    if (type == EntryType::unknown) {
        info = ItemInfo::read(item);
    } else {
        info.readable = true;
        info.isSymlink = type == EntryType::link;
        info.isDirectory = type == EntryType::folder;
        info.isPackage = info.isDirectory && isPackageName(name);
    }

    if (info.isSymlink || (info.readable && isAlias(item, name)))
        return QStringLiteral("Shortcuts");
    if (isScreenshotName(name))
        return QStringLiteral("Screenshots");
    if (info.isDirectory && !info.isPackage)
        return QStringLiteral("Folders");
    // An application bundle has no MIME type of its own; its name says what it is.
    if (info.isPackage && name.endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
        return QStringLiteral("Apps");

    const std::optional<QMimeType> mimeType = TypeByName::lookup(name);
    if (!mimeType)
        return QStringLiteral("Other");
    return kindOfType(*mimeType);
}
