#include "Directory.h"
#include "ItemInfo.h"
#include "NameOrder.h"
#include "Paths.h"
#include "Tidier.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// True when the item at `itemPath` is the archive or holds it somewhere inside. Both
// paths are standardised ("." and ".." resolved); symbolic links are not resolved.
bool isOrHoldsArchive(const QString& itemPath, const QString& cleanArchive) {
    const QString item = QDir::cleanPath(itemPath);
    return item == cleanArchive || cleanArchive.startsWith(item + QLatin1Char('/'));
}

QString trimmedBlanks(const QString& text) {
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Names compare as text, not as code points: canonically equivalent spellings (a
// precomposed "é" and "e" with a combining accent) are the same name.
QString keepKey(const QString& name) {
    return name.normalized(QString::NormalizationForm_C).toLower();
}

QSet<QString> keepSet(const QStringList& keep) {
    QSet<QString> set;
    for (const QString& entry : keep) {
        const QString trimmed = trimmedBlanks(entry);
        if (!trimmed.isEmpty())
            set.insert(keepKey(trimmed));
    }
    return set;
}

FileTime cutoffFor(const QDateTime& now, int minAgeDays) {
    const qint64 ms = now.toMSecsSinceEpoch();
    qint64 seconds = ms / 1000;
    qint64 rest = ms % 1000;
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    // At most INT_MAX days: about 1.9e14 seconds, far inside 64 bits.
    seconds -= qint64(minAgeDays) * 86400;
    return {seconds, std::uint32_t(rest * 1000000)};
}

struct Named {
    QString key;
    QString name;
};

QStringList sortedNames(std::vector<Named>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const Named& a, const Named& b) { return NameOrder::compareKeys(a.key, b.key) < 0; });
    QStringList names;
    names.reserve(qsizetype(items.size()));
    for (Named& item : items)
        names.append(std::move(item.name));
    return names;
}

} // namespace

namespace Tidier {

QStringList candidates(const TidyOptions& options, const QDateTime& now) {
    Directory folder(options.source);
    if (!folder.isOpen())
        return {};
    const QSet<QString> keep = keepSet(options.keep);
    const QString archive = QDir::cleanPath(options.archiveRoot);
    const FileTime cutoff = cutoffFor(now, std::max(options.minAgeDays, 0));

    std::vector<Named> found;
    folder.forEachName([&](const char* raw) {
        if (raw[0] == '.')
            return;
        const QString name = QFile::decodeName(raw);
        const QString path = Paths::join(options.source, name);
        if (keep.contains(keepKey(name)) || name.endsWith(QLatin1String(".localized")) ||
            isOrHoldsArchive(path, archive))
            return;
        const ItemInfo info = ItemInfo::read(folder.fd(), raw);
        if (options.leaveFolders && info.isDirectory && !info.isPackage)
            return;
        if (options.minAgeDays > 0) {
            const std::optional<FileTime> date = info.date();
            if (date && *date > cutoff)
                return;
        }
        found.push_back({NameOrder::sortKey(name), path});
    });
    // Sort by the name; the payload is the full path.
    return sortedNames(found);
}

QStringList allItems(const TidyOptions& options) {
    Directory folder(options.source);
    const QString archive = QDir::cleanPath(options.archiveRoot);
    std::vector<Named> found;
    folder.forEachName([&](const char* raw) {
        if (raw[0] == '.')
            return;
        const QString name = QFile::decodeName(raw);
        if (name.endsWith(QLatin1String(".localized")) ||
            isOrHoldsArchive(Paths::join(options.source, name), archive))
            return;
        found.push_back({NameOrder::sortKey(name), name});
    });
    return sortedNames(found);
}

} // namespace Tidier
