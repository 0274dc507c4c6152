// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TidyResult.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include "UniqueFd.h"

#include <memory>
#include <optional>

class JournalSyncer;

// The journal of a tidy in progress, so that a run cut short (killed, crashed, the power
// gone) can still be put back. One JSON object per line: first the run ({"date",
// "folder", "root", "automatic"}, as in the stored result), then one {"from", "to"} per
// move, in the file before that move starts. A line cut short by the end of the file is
// ignored, so a journal survives being cut at any byte.
namespace TidyJournal {

// $XDG_STATE_HOME (else ~/.local/state) + "/Sorvanel/tidy-journal".
QString defaultPath();

// Writes the journal of one run. Entries are added as moves are planned and handed to
// the kernel together by commit(), which comes before any of those moves starts: a
// killed process then loses none. The journal is flushed to disk when the run ends and,
// during it, every half second or every `entriesPerSync` entries, whichever comes first,
// which bounds what a power cut can take; the flushes run on a thread of their own, so
// the tidy never waits for the disk. A journal that cannot be written is logged once and
// the run goes on without it.
class Writer {
public:
    // `path` empty: no journal, nothing written. The file is made with the first commit,
    // so a run with nothing to move leaves nothing behind.
    // `undo`: the journal of an undo of `run` (JournalLines::run).
    Writer(const QString& path, const TidyResult& run, bool undo = false);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Takes the journal for this run, before anything moves: a journal that another run
    // holds (a second copy of the program, say) is never taken over; false then, and the
    // run must not start. A journal that cannot be written at all is logged and the run
    // goes on without it (true). The lock lasts until finish(), and recover() leaves a
    // locked journal alone.
    bool claim();

    // A move about to be made, with its final `to`.
    void add(const QString& from, const QString& to);
    // Hands the entries added so far to the kernel.
    void commit();
    // The last flush; nothing is written after it.
    void finish();

    static constexpr int entriesPerSync = 2000;
    // How long claim() waits for a journal that a recovery is settling.
    static constexpr int claimWaitMs = 3000;
    static constexpr qint64 syncIntervalMs = 500;

private:
    bool open();
    bool lockFile();
    void unlock();
    bool hand(const QByteArray& bytes);
    void fail(int error);

    QString m_path;
    QByteArray m_header;
    QByteArray m_pending;
    int m_fd = -1;
    int m_lockFd = -1; // holds the journal's lock while the run lives
    bool m_failed = false;
    JournalSyncer* m_syncer = nullptr; // owns m_fd; ends on its own after finish()
    int m_unsynced = 0;
    QElapsedTimer m_sinceSync;
};

// What recovering a journal found and did.
struct Recovery {
    // True when another run holds the journal: it was left alone.
    bool busy = false;
    // Holds the journal's lock until the last copy of the report goes, so that the caller
    // can remove the journal before any new run can take it.
    std::shared_ptr<UniqueFd> lock;
    // The interrupted run with the moves that were done; none when there was no journal
    // or nothing in it could be read. `failures` is empty: the journal does not know them.
    std::optional<TidyResult> result;
    int notDone = 0;         // journalled moves that had not happened, or were left as found
    int linksResolved = 0;   // items found under both names, whose old name was removed
    int sourcesRemoved = 0;  // originals removed after their complete copy
    int copiesKept = 0;      // copy and original both kept, as they differ
    int partialsRemoved = 0; // temporary copies of a copy in progress
    QString keptAside;       // where a journal that could not be read whole was put
    // For the journal of an undo: the moves back to the desktop that were done. `result`
    // is then empty: the tidy being undone is still the last one, less these.
    QList<Move> undone;
};

// Reads the journal at `path` and settles every move in it, unless another run holds it
// (`busy`). Only a journal that keeps to what a run writes (Tidier::isSound, with
// `tidied` the desktop and `archiveRoot` the archive in use; an undo's moves the other way) is acted on; any
// other, and one without its first line, is kept aside untouched. Settling a move: done when its `to` exists
// and its `from` does not; one item under both names loses its old name; a complete copy at `to` on another
// file system takes the place of its original when everything the original still holds is identical in it.
// Partial copies in the destination folders are removed, and so are the destination folders of a run left
// empty. A journal that cannot be read whole is kept aside and logged once; what could
// be read still counts. Leaves the journal itself in place, locked while `lock` lives:
// the caller removes it once the result is stored. Never throws.
Recovery recover(const QString& path, const QString& tidied, const QString& archiveRoot);

// Removes the journal. True when nothing is left at `path`. A journal that a run holds
// (in this process or another) is that run's and stays (false), unless `recovered` is
// the recovery of it that holds its lock.
bool remove(const QString& path, const Recovery* recovered = nullptr);

} // namespace TidyJournal
