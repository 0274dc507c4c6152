// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TidyResult.h"

#include <QByteArray>

#include <optional>

// The lines of a tidy journal: one compact JSON object each, ended by "\n". The run comes
// first, {"date":...,"folder":...,"root":...,"automatic":...} with "date" in seconds since
// 2001-01-01 00:00:00 UTC as in the stored result; then {"from":...,"to":...} per move.
namespace JournalLines {

// `undo`: the journal of an undo, whose moves go from the archive back to the desktop;
// its first line says so with "undo":true.
QByteArray run(const TidyResult& run, bool undo = false);
// Appends the line of one move to `out`.
void appendMove(QByteArray& out, const QString& from, const QString& to);
// Appends `text` as a JSON string, as the lines have it: a byte of a name that is not
// UTF-8 goes in as the escape of the surrogate that stands for it (FileName.h).
void appendText(QByteArray& out, const QString& text);

struct Read {
    std::optional<TidyResult> run; // date, folder, root and automatic; no moves
    bool undo = false;             // the journal of an undo
    QList<Move> moves;             // in journal order
    bool whole = true;             // false when a line other than a cut-off last one was unreadable
};

// Reads what can be read. A last line without its "\n" that is the beginning of an entry
// is the one being written when the journal stopped: it counts when it is complete and
// is ignored otherwise, without making the journal less than whole.
Read read(const QByteArray& text);

} // namespace JournalLines
