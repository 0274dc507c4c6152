// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EntryType.h"
#include "TidyOptions.h"
#include "TidyPlan.h"
#include "TidyResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <optional>

// The tidy engine: stateless functions that pick, classify, move and restore desktop
// items and name the dated archive folders. Safe to call from any thread; the only
// shared state is the desktop override, which is set once before anything runs.
namespace Tidier {

// --- Locations -------------------------------------------------------------------

// Replaces the desktop folder for the rest of the process (the demonstration desktop).
void setDesktopOverride(const QString& folder);
std::optional<QString> desktopOverride();

// The folder treated as the desktop: the override, else the user's desktop folder,
// else ~/Desktop. A folder that is, or resolves through symbolic links to, the home
// folder, a folder above it or "/" is passed over (the user's folder settings switch a
// folder off that way); when the fallback is such a folder too there is no desktop and
// this is empty: a tidy never sweeps home.
QString desktop();

// The documents folder, by the same rule as the desktop (else ~/Documents, else none).
QString documents();

// The default archive root: the documents folder + "/Desktop"; empty when there is no
// documents folder.
QString defaultArchive();

// Why the archive root cannot take a tidy of `source`, or empty when it can: it must be
// an absolute path, and neither it nor the folder its links lead to may be the desktop
// or a folder above it.
QString archiveProblem(const QString& source, const QString& archiveRoot);

// True when the entries of `folder` can be listed.
bool canRead(const QString& folder);

// --- Listing ---------------------------------------------------------------------

// Names of the visible items of options.source that a user could choose to keep,
// the archive excepted, in name order.
QStringList allItems(const TidyOptions& options);

// Absolute paths of the items of options.source that a tidy at `now` moves, in name order.
QStringList candidates(const TidyOptions& options, const QDateTime& now);

// The same, each with what the listing said it is.
struct Candidate {
    QString path;
    EntryType type = EntryType::unknown;
};
QList<Candidate> candidateEntries(const TidyOptions& options, const QDateTime& now);
// The same, listing the folder open as `sourceFd` (which options.source names).
QList<Candidate> candidateEntries(const TidyOptions& options, const QDateTime& now, int sourceFd);

// Both listings of the folder in one pass, and whether it could be read at all.
struct DesktopListing {
    bool readable = false;
    QStringList candidates; // as candidates()
    QStringList items;      // as allItems()
};
DesktopListing listDesktop(const TidyOptions& options, const QDateTime& now);

// The file-browser name order: case-insensitive, accents folded, digit runs by value.
// Stable: names that compare equal keep their order.
void sortByName(QStringList& names);

// --- Kinds and dated folders ------------------------------------------------------

// The kind folder for the item at `path`: "Shortcuts", "Screenshots", "Folders", "Apps",
// "Images", "Videos", "Audio", "Installers", "Archives", "Code", "Documents" or "Other".
QString kind(const QString& path);
// The same, trusting what a listing said the item is (unless `unknown`), which spares
// reading the item again.
QString kind(const QString& path, EntryType type);

// The dated folder of `date`, relative to the archive root, e.g. "2026/202612-Dec/2026 December 03".
QString path(const QDateTime& date, Grouping grouping, const QTimeZone& zone = QTimeZone::systemTimeZone());

// --- Running and undoing ----------------------------------------------------------

// Moves every candidate into the dated folder for `now` (and its kind folder), never
// replacing anything. Failures are recorded by name and logged; the run never fails as
// a whole. With a `journal` path, each move is written there before it is made, so that
// a run cut short can be recovered (TidyJournal.h); the caller removes the journal once
// the result is kept. An empty path keeps no journal.
TidyResult run(const TidyOptions& options, bool automatic, const QDateTime& now,
               const QString& journal = QString());

// What a run at `now` would do, planned as the run plans, without doing anything. When the
// archive cannot take a tidy, the plan says why and has no moves. Reads the desktop and the
// archive; writes nothing.
TidyPlan plan(const TidyOptions& options, const QDateTime& now);
// The same, each move handed to `each` as it is planned instead of kept (a plan of a
// crowded desktop can be larger than is wise to hold); `each` returns false to stop.
// The plan returned has no moves.
TidyPlan plan(const TidyOptions& options, const QDateTime& now, const std::function<bool(const Move&)>& each);

// `path` when nothing is there (links are not followed), else the first free
// "base N.ext" for N = 2, 3, ... in the same folder.
QString uniqueURL(const QString& path);

struct UndoCounts {
    int restored = 0;
    int failed = 0;
    friend bool operator==(const UndoCounts&, const UndoCounts&) = default;
};

// Puts the items of `result` back, newest first, never replacing anything, then removes
// the archive folders left empty: only inside the root, never the root itself; a result
// without a root clears only the folders that held its items. Across file systems, with
// a `journal` path, each move is written there before it is made (as a run does), so
// that an undo cut short is recovered too.
UndoCounts undo(const TidyResult& result, const QString& journal = QString());

// Which way a record's moves go: a tidy's from the desktop into the archive, an undo's
// back (as its journal records them).
enum class Direction { tidy, undo };

// True when `result` keeps to what a run writes into the archive in use, so that acting on
// it cannot reach beyond the desktop and that archive: its root (when it names one) is
// `archiveRoot` (the same folder, by device and inode), the folder lies inside it (as
// written and with links resolved), every archived path inside the folder (directly or one
// kind folder deeper), and every desktop path an item directly inside `tidied`. Stored and
// journalled records are read back through this.
bool isSound(const TidyResult& result, const QString& tidied, const QString& archiveRoot,
             Direction direction = Direction::tidy);

// Removes the folder when it holds nothing but ".DS_Store" entries. Never recursive.
void removeIfEmpty(const QString& path);
// The same for the entry `name` of the folder open as `parent`, never through a link.
void removeIfEmptyAt(int parent, const QByteArray& name);

} // namespace Tidier
