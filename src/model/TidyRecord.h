// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TidyResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// What the views know of the last tidy: when, where to, how many. The moves themselves stay
// in the record file until an undo reads them.
struct LastTidy {
    QDateTime date;
    QString folder;
    qsizetype count = 0;

    static LastTidy of(const TidyResult& result) { return {result.date, result.folder, result.moves.size()}; }
    friend bool operator==(const LastTidy&, const LastTidy&) = default;
};

// The last tidy's record, a JSON file of its own (TidyResultJson) beside the tidy journal:
// a large tidy's record is megabytes, which has no place in the settings file that every
// change of a setting rewrites. Plain file work: called on worker threads.
namespace TidyRecord {

// $XDG_STATE_HOME/Sorvanel/last-tidy.json
QString defaultPath();

// Far beyond the record of any desktop (a million items make about 170 MB); more is not
// read, so that a stray huge file cannot exhaust memory.
inline constexpr qint64 largestRecord = qint64(256) << 20;

// Replaces the record as a whole: written a piece at a time into a temporary file beside
// it, synced, then renamed over it (a link at its name is replaced, never followed).
bool write(const QString& path, const TidyResult& record);
// The same for a record already in its stored form.
bool write(const QString& path, const QByteArray& record);

// The record, when it can be read and keeps to what a run writes into the archive at
// `archiveRoot` (every item from the desktop into the dated folder inside that root); none
// otherwise, with a warning for a record that names other places. A record that cannot be
// decoded is left as it is; anything at its name that is not a regular file of ours (a
// link, a pipe, a device, a folder, a file too large or unreadable) is set aside with one
// log line. Never waits on what it finds.
std::optional<TidyResult> read(const QString& path, const QString& archiveRoot);

// True when no record is left.
bool remove(const QString& path);

// True when anything, also a dangling link, is at `path`.
bool exists(const QString& path);

} // namespace TidyRecord
