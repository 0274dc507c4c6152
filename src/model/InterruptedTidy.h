#pragma once

#include "TidyJournal.h"
#include "TidyResult.h"

#include <QString>

#include <optional>

class PreferencesStore;

// A tidy cut short (the program killed, the session ended, the power gone) leaves its
// journal behind; what it moved becomes the last tidy, so that it can be put back.
namespace InterruptedTidy {

// On a worker thread at model creation: settles what a run or an undo cut short left in
// its journal (TidyJournal::recover, for the current desktop).
TidyJournal::Recovery recover(const QString& journal);

// Then on the model's thread, with what recover() found: a run that moved anything
// becomes "lastResult" (and its date "lastTidyDate", so that the schedule does not start
// a catch-up tidy that would take the place of this last tidy); an undo's items that came
// back leave the stored last tidy. The journal then goes, unless the store could not be
// written: it is read again at the next start.
void adopt(PreferencesStore& store, const QString& journal, const TidyJournal::Recovery& recovered);

// After a run or an undo: the journal goes once the run's result is stored (`stored`),
// or when the run moved nothing.
void finished(const QString& journal, bool stored);

// The stored last tidy, when it can be read and keeps to what a run writes (every item
// from the desktop into the dated folder inside the archive root); none otherwise, as
// with a record that cannot be read.
std::optional<TidyResult> storedResult(const PreferencesStore& store);

} // namespace InterruptedTidy
