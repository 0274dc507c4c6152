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

// Replaces the record as a whole (a temporary file renamed over it, synced first).
bool write(const QString& path, const QByteArray& record);

// The record, when it can be read and keeps to what a run writes into the archive at
// `archiveRoot` (every item from the desktop into the dated folder inside that root); none
// otherwise, with a warning for a record that names other places. A record that cannot be
// read is left as it is.
std::optional<TidyResult> read(const QString& path, const QString& archiveRoot);

// True when no record is left.
bool remove(const QString& path);

bool exists(const QString& path);

} // namespace TidyRecord
