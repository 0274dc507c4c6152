#pragma once

#include <QString>

class PreferencesStore;

// A tidy cut short (the program killed, the session ended, the power gone) leaves its
// journal behind; what it moved becomes the last tidy, so that it can be put back.
namespace InterruptedTidy {

// At model creation, before "lastResult" is read. A journal at `journal` whose run moved
// anything is stored as "lastResult" (and its date as "lastTidyDate", so that the
// schedule does not start a catch-up tidy that would take the place of this last tidy).
// The journal then goes, unless the store could not be written: it is read again at the
// next start.
void adopt(PreferencesStore& store, const QString& journal);

// After a run: the journal goes once the run's result is stored (`stored`), or when the
// run moved nothing.
void finished(const QString& journal, bool stored);

} // namespace InterruptedTidy
