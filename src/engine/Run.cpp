#include "Paths.h"
#include "SafeMove.h"
#include "Tidier.h"

#include <QDebug>

namespace {

void recordFailure(TidyResult& result, const QString& itemPath, const QString& reason) {
    const QString name = Paths::lastComponent(itemPath);
    result.failures.append(name);
    qWarning().noquote() << QStringLiteral("Sorvanel: could not move %1: %2").arg(name, reason);
}

} // namespace

namespace Tidier {

TidyResult run(const TidyOptions& options, bool automatic, const QDateTime& now) {
    TidyResult result;
    result.date = now;
    result.root = options.archiveRoot;
    result.folder = Paths::join(options.archiveRoot, path(now, options.grouping));
    result.automatic = automatic;

    for (const QString& item : candidates(options, now)) {
        const QString destination =
            options.sortByKind ? Paths::join(result.folder, kind(item)) : result.folder;
        // Folders are made per item, so that a run with nothing to move creates nothing.
        QString error;
        if (!Paths::makeFolders(destination, &error)) {
            recordFailure(result, item, error);
            continue;
        }
        const QString target = uniqueURL(Paths::join(destination, Paths::lastComponent(item)));
        const SafeMove::Outcome moved = SafeMove::move(item, target);
        if (moved.ok)
            result.moves.append({item, target});
        else
            recordFailure(result, item, moved.error);
    }
    return result;
}

QString uniqueURL(const QString& location) {
    if (!Paths::exists(location))
        return location;
    const QString folder = Paths::parentOf(location);
    const QString name = Paths::lastComponent(location);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0;
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    for (qint64 n = 2;; ++n) {
        const QString candidate =
            Paths::join(folder, base + QLatin1Char(' ') + QString::number(n) + extension);
        if (!Paths::exists(candidate))
            return candidate;
    }
}

} // namespace Tidier
