// SPDX-License-Identifier: GPL-3.0-or-later
#include "Directory.h"
#include "FileName.h"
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

// The name of the entry of `source` that is the archive or holds it somewhere inside,
// or an empty string when the archive lies elsewhere.
QString archiveEntry(const QString& folder, const QString& archive) {
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!archive.startsWith(prefix) || archive.size() == prefix.size())
        return {};
    return archive.mid(prefix.size()).section(QLatin1Char('/'), 0, 0);
}

// The entries that are the archive or hold it: by the standardised paths ("." and ".."
// resolved) and again with symbolic links resolved, so that a desktop reached through a
// link still never lists the archive.
QStringList archiveEntries(const QString& source, const QString& archiveRoot) {
    QStringList names;
    for (const QString& name : {archiveEntry(QDir::cleanPath(source), QDir::cleanPath(archiveRoot)),
                                archiveEntry(Paths::resolved(source), Paths::resolved(archiveRoot))}) {
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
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

struct Entry {
    QString key; // the name's sort key
    QString name;
    bool moves; // a tidy would move it
    EntryType type;
};

enum class Rules { apply, skip };

// One pass over the folder: every visible entry but the archive, in name order, each
// marked with whether a tidy at `now` moves it (unless the rules are skipped). Empty when
// the folder cannot be listed.
std::vector<Entry> scan(Directory& folder, const TidyOptions& options, const QDateTime& now, Rules rules,
                        bool* readable = nullptr) {
    if (readable)
        *readable = folder.isOpen();
    const QSet<QString> keep = keepSet(options.keep);
    const QStringList archive = archiveEntries(options.source, options.archiveRoot);
    const FileTime cutoff = cutoffFor(now, std::max(options.minAgeDays, 0));
    // The entry's properties are read only when a rule asks for them.
    const bool readsProperties = rules == Rules::apply && (options.leaveFolders || options.minAgeDays > 0);

    std::vector<Entry> entries;
    folder.forEachEntry([&](const char* raw, EntryType type) {
        if (raw[0] == '.')
            return;
        const QString name = FileName::decode(raw);
        if (name.endsWith(QLatin1String(".localized")) || archive.contains(name))
            return;
        // Names are matched and ordered as the user sees them; the exact name is what moves.
        const QString shown = FileName::forDisplay(name);
        bool moves = rules == Rules::apply && (keep.isEmpty() || !keep.contains(keepKey(shown)));
        if (moves && readsProperties) {
            const ItemInfo info = ItemInfo::read(folder.fd(), raw);
            if (options.leaveFolders && info.isDirectory && !info.isPackage)
                moves = false;
            const std::optional<FileTime> date = info.date();
            if (options.minAgeDays > 0 && date && *date > cutoff)
                moves = false;
        }
        entries.push_back({NameOrder::sortKey(shown), name, moves, type});
    });
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

QStringList candidatePaths(const std::vector<Entry>& entries, const QString& source) {
    QStringList paths;
    for (const Entry& entry : entries) {
        if (entry.moves)
            paths.append(Paths::join(source, entry.name));
    }
    return paths;
}

// The listing is let go of as the list is made: a crowded desktop's listing and its
// candidates are never held whole at once.
QList<Tidier::Candidate> candidateList(std::vector<Entry> entries, const QString& source) {
    QList<Tidier::Candidate> list;
    list.reserve(
        std::count_if(entries.cbegin(), entries.cend(), [](const Entry& entry) { return entry.moves; }));
    for (Entry& entry : entries) {
        if (entry.moves)
            list.append({Paths::join(source, entry.name), entry.type});
        entry.key = QString();
        entry.name = QString();
    }
    return list;
}

QStringList names(const std::vector<Entry>& entries) {
    QStringList result;
    result.reserve(qsizetype(entries.size()));
    for (const Entry& entry : entries)
        result.append(FileName::forDisplay(entry.name));
    return result;
}

} // namespace

namespace Tidier {

QStringList candidates(const TidyOptions& options, const QDateTime& now) {
    Directory folder(options.source);
    return candidatePaths(scan(folder, options, now, Rules::apply), options.source);
}

QList<Candidate> candidateEntries(const TidyOptions& options, const QDateTime& now) {
    Directory folder(options.source);
    return candidateList(scan(folder, options, now, Rules::apply), options.source);
}

QList<Candidate> candidateEntries(const TidyOptions& options, const QDateTime& now, int sourceFd) {
    Directory folder(sourceFd);
    return candidateList(scan(folder, options, now, Rules::apply), options.source);
}

QStringList allItems(const TidyOptions& options) {
    Directory folder(options.source);
    return names(scan(folder, options, {}, Rules::skip));
}

DesktopListing listDesktop(const TidyOptions& options, const QDateTime& now) {
    DesktopListing listing;
    Directory folder(options.source);
    const std::vector<Entry> entries = scan(folder, options, now, Rules::apply, &listing.readable);
    listing.candidates = candidatePaths(entries, options.source);
    listing.items = names(entries);
    return listing;
}

} // namespace Tidier
