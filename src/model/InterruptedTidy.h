// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TidyJournal.h"
#include "TidyResult.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A tidy cut short (the program killed, the session ended, the power gone) leaves its
// journal behind; what it moved becomes the last tidy, so that it can be put back.
// File work only: called on a worker thread.
namespace InterruptedTidy {

// What settling a journal left for the model to take over.
struct Settled {
    std::optional<QDateTime> cutShortRun; // a run cut short that is now the last tidy
};

// Settles what a run or an undo cut short left in `journal` (TidyJournal::recover, for the
// current desktop and the archive at `archiveRoot`) and takes it into the record at `record`: a run that
// moved anything becomes the last tidy; an undo's items that came back leave it. The journal then goes,
// unless the record could not be written: it is read again at the next start.
Settled settle(const QString& journal, const QString& record, const QString& archiveRoot);

// After a run or an undo: the journal goes once the record says what it did (`stored`).
void finished(const QString& journal, bool stored);

} // namespace InterruptedTidy
