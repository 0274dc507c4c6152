// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalSyncer.h"

#include "Paths.h"

#include <QDebug>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

// Puts the journal on disk from a thread of its own, so that request() need not wait for the
// flush. Requests raise a counter that loop() waits on. finish() asks for a last round, after
// which the thread closes the descriptor and deletes the object, so the pointer must not be used
// after finish().
JournalSyncer* JournalSyncer::start(int fd, QByteArray folder) {
    return new JournalSyncer(fd, std::move(folder));
}

JournalSyncer::JournalSyncer(int fd, QByteArray folder)
    : m_fd(fd)
    , m_folder(std::move(folder))
    , m_thread([this] { loop(); }) {}

void JournalSyncer::request() {
    m_requests.fetch_add(1);
    m_requests.notify_one();
}

void JournalSyncer::finish() {
    // Detached first: from here on the thread owns the syncer and deletes it at its end.
    m_thread.detach();
    m_finishing.store(true);
    request();
}

void JournalSyncer::loop() {
    unsigned seen = 0;
    for (;;) {
        m_requests.wait(seen);
        // Read before flushing: requests made so far share one flush, and a later one changes the
        // count, so the next wait returns at once.
        seen = m_requests.load();
        const bool last = m_finishing.load();
        if (!m_failed)
            m_failed = !flush();
        if (last)
            break;
    }
    ::close(m_fd);
    delete this;
}

bool JournalSyncer::flush() {
    if (::fdatasync(m_fd) != 0) {
        qWarning().noquote() << QStringLiteral("Sorvanel: could not put the tidy journal on disk: %1")
                                    .arg(Paths::describeError(errno));
        return false;
    }
    // A file whose folder entry was lost is no journal.
    if (!m_folderFlushed) {
        m_folderFlushed = true;
        const int folder = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return true;
}
