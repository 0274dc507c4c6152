// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <atomic>
#include <thread>

// Puts a journal on disk on a thread of its own, so that a tidy never waits for the
// disk, neither while it moves items nor when it ends. No locks: the tidy counts
// requests up, the thread follows.
class JournalSyncer {
public:
    // Takes over `fd`, which the tidy goes on writing to until it calls finish().
    // `folder` is the journal's folder, whose entry for the journal goes to disk with the
    // first flush.
    static JournalSyncer* start(int fd, QByteArray folder);

    // Asks for a flush of everything written so far; returns at once.
    void request();

    // The last flush: the thread flushes what was written, closes the descriptor and
    // ends, without the caller waiting for it. The syncer must not be used afterwards.
    void finish();

private:
    JournalSyncer(int fd, QByteArray folder);
    void loop();
    bool flush();

    const int m_fd;
    const QByteArray m_folder;
    std::atomic<unsigned> m_requests{0};
    std::atomic<bool> m_finishing{false};
    bool m_failed = false;
    bool m_folderFlushed = false;
    std::thread m_thread;
};
