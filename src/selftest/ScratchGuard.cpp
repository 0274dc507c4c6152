#include "ScratchGuard.h"
#include "Tidier.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder as written and, when it exists, with its symbolic links resolved.
QStringList spellings(const QString& path) {
    QStringList result{QDir::cleanPath(QDir::current().absoluteFilePath(path))};
    const QString real = QFileInfo(result.first()).canonicalFilePath();
    if (!real.isEmpty() && real != result.first())
        result.append(real);
    return result;
}

bool isAtOrAbove(const QString& folder, const QString& protectedFolder) {
    return folder == protectedFolder || folder == QLatin1String("/") ||
           protectedFolder.startsWith(folder + QLatin1Char('/'));
}

} // namespace

QString ScratchGuard::refusal(const QString& scratch) {
    const QStringList scratchPaths = spellings(scratch);
    for (const QString& home : spellings(QDir::homePath())) {
        for (const QString& path : scratchPaths) {
            if (isAtOrAbove(path, home))
                return QStringLiteral("it is the home folder or a folder above it");
        }
    }
    for (const QString& precious : spellings(Tidier::desktop()) + spellings(Tidier::documents())) {
        if (scratchPaths.contains(precious))
            return QStringLiteral("it is the desktop or documents folder");
    }
    return {};
}
