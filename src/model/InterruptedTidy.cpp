// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterruptedTidy.h"

#include "Counted.h"
#include "Tidier.h"
#include "TidyRecord.h"

#include <QDebug>
#include <QSet>

namespace {

// An undo cut short put some items back: the last tidy is what is still in the archive.
bool dropUndone(const QString& record, const QList<Move>& undone, const QString& archiveRoot) {
    std::optional<TidyResult> last = TidyRecord::read(record, archiveRoot);
    // With no record to read there is nothing to take items out of, so this counts as stored and
    // settle() goes on to remove the journal.
    if (!last)
        return true;
    QSet<QString> back;
    for (const Move& move : undone)
        back.insert(move.from);
    // An undo moves from the archive back to the desktop, so its `from` is the recorded move's
    // `to`. If the record holds moves to A, B and C and the undo returned B, then A and C stay.
    last->moves.removeIf([&](const Move& move) { return back.contains(move.to); });
    qInfo().noquote() << QStringLiteral("Sorvanel: an undo was cut short; %1 came back to the desktop")
                             .arg(countedItems(undone.size()));
    if (last->moves.isEmpty())
        return TidyRecord::remove(record);
    return TidyRecord::write(record, *last);
}

} // namespace

namespace InterruptedTidy {

Settled settle(const QString& journal, const QString& record, const QString& archiveRoot) {
    Settled settled;
    if (journal.isEmpty())
        return settled;
    const TidyJournal::Recovery recovered = TidyJournal::recover(journal, Tidier::desktop(), archiveRoot);
    // Must return before the removal below: the journal is still in use by the other copy.
    if (recovered.busy) {
        qInfo().noquote() << QStringLiteral(
            "Sorvanel: another copy is tidying the desktop; its journal is left to it");
        return settled;
    }
    bool stored = true;
    if (!recovered.undone.isEmpty()) {
        stored = dropUndone(record, recovered.undone, archiveRoot);
    } else if (recovered.result && !recovered.result->moves.isEmpty()) {
        const TidyResult& result = *recovered.result;
        stored = TidyRecord::write(record, result);
        settled.cutShortRun = result.date;
        qInfo().noquote() << QStringLiteral("Sorvanel: a tidy was cut short; %1 moved can be put back")
                                 .arg(countedItems(result.moves.size()));
    }
    // A run that moved nothing takes neither branch and leaves `stored` true, so its journal goes
    // while the record stays as it was.
    if (stored)
        TidyJournal::remove(journal, &recovered);
    return settled;
}

void finished(const QString& journal, bool stored) {
    // An empty path means no journal is kept.
    if (!journal.isEmpty() && stored)
        TidyJournal::remove(journal);
}

} // namespace InterruptedTidy
