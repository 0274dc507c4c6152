#include "ItemInfo.h"
#include "KindTable.h"
#include "Tidier.h"
#include "TypeByName.h"

#include <QFileInfo>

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

// Only a regular file is opened to look for a link entry: opening a named pipe would
// block until something writes to it.
bool isAlias(const QString& path, const QString& name) {
    return name.endsWith(QLatin1String(".desktop")) && QFileInfo(path).isFile() && isAliasFile(path);
}

} // namespace

QString Tidier::kind(const QString& path) {
    QString item = path;
    while (item.size() > 1 && item.endsWith(QLatin1Char('/')))
        item.chop(1);
    const QString name = QFileInfo(item).fileName();
    const ItemInfo info = ItemInfo::read(item);

    if (info.isSymlink || (info.readable && isAlias(item, name)))
        return QStringLiteral("Shortcuts");
    if (isScreenshotName(name))
        return QStringLiteral("Screenshots");
    if (info.isDirectory && !info.isPackage)
        return QStringLiteral("Folders");
    // An application bundle has no MIME type of its own; its name says what it is.
    if (info.isPackage && name.endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
        return QStringLiteral("Apps");

    const std::optional<QMimeType> type = TypeByName::lookup(name);
    if (!type)
        return QStringLiteral("Other");
    const QString kind = KindTable::kindOf(*type);
    return kind.isEmpty() ? QStringLiteral("Other") : kind;
}
