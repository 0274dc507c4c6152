// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileName.h"
#include "JournalLines.h"
#include "JournalSyncer.h"
#include "Paths.h"
#include "TidyJournal.h"
#include "UniqueFd.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TidyJournal {

QString defaultPath() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) // the rule for every XDG base folder: relative ones are ignored
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Sorvanel/tidy-journal");
}

bool remove(const QString& path, const Recovery* recovered) {
    const QByteArray encoded = FileName::encode(path);
    const auto unlinked = [&] { return ::unlink(encoded.constData()) == 0 || errno == ENOENT; };
    if (recovered && recovered->lock && recovered->lock->valid())
        return unlinked();
    // Removed under its lock, so that no run can start to write to it in between.
    const UniqueFd fd(::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return errno == ENOENT || unlinked(); // a link or the like in its place goes too
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    return unlinked();
}

Writer::Writer(const QString& path, const TidyResult& run, bool undo)
    : m_path(path) {
    if (m_path.isEmpty())
        return;
    m_header = JournalLines::run(run, undo);
    m_pending.reserve(16 * 1024);
}

Writer::~Writer() {
    finish();
    if (m_fd >= 0) // claimed, nothing written
        ::close(m_fd);
    unlock();
}

void Writer::add(const QString& from, const QString& to) {
    if (!m_path.isEmpty() && !m_failed)
        JournalLines::appendMove(m_pending, from, to);
    ++m_unsynced;
}

bool Writer::claim() {
    if (m_path.isEmpty() || m_failed)
        return true;
    QString error;
    if (!Paths::makeFolders(Paths::parentOf(m_path), &error)) {
        qWarning().noquote()
            << QStringLiteral("Sorvanel: could not keep the tidy journal %1: %2").arg(m_path, error);
        m_failed = true;
        return true;
    }
    if (!lockFile())
        return false;
    // What an earlier run left and nobody recovered is replaced, as it always was: the
    // model recovers the journal when it starts, before any run.
    if (!m_failed && ::ftruncate(m_fd, 0) != 0)
        fail(errno);
    return true;
}

// Opens the journal and locks it. The lock is held through a descriptor of its own, so
// that it can be let go as soon as the run ends, while the last flush still goes on. A
// journal that recovery removed while this waited for its lock is no longer at the
// path: the file at the path is opened again.
bool Writer::lockFile() {
    const QByteArray path = FileName::encode(m_path);
    const auto same = [](int fd, const struct stat& other) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && st.st_dev == other.st_dev && st.st_ino == other.st_ino;
    };
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Never waits on a pipe put in its place, and never writes into anything but a file.
        UniqueFd lock(
            ::open(path.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (!lock.valid()) {
            fail(errno);
            return true;
        }
        // A file of its own: a second name of it (the single-instance lock, say) would
        // share its lock with whatever else locks that.
        if (struct stat st{}; ::fstat(lock.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            fail(S_ISREG(st.st_mode) ? EMLINK : EINVAL);
            return true;
        }
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) {
                fail(errno);
                return true;
            }
            if (waited.elapsed() >= claimWaitMs) {
                qWarning().noquote()
                    << QStringLiteral("Sorvanel: the tidy journal %1 is held by another tidy").arg(m_path);
                return false;
            }
            ::usleep(20 * 1000);
            continue;
        }
        struct stat atPath {};
        if (::lstat(path.constData(), &atPath) != 0 || !same(lock.get(), atPath))
            continue;
        UniqueFd file(::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!file.valid() || !same(file.get(), atPath))
            continue;
        m_lockFd = lock.release();
        m_fd = file.release();
        return true;
    }
}

void Writer::unlock() {
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}

void Writer::commit() {
    if (m_path.isEmpty() || m_failed || m_pending.isEmpty() || (!m_syncer && !open()))
        return;
    // A process killed after this call has these entries in the file, whatever happens
    // to their moves.
    if (!hand(m_pending))
        return;
    m_pending.resize(0); // keeps its capacity
    if (m_unsynced >= entriesPerSync || m_sinceSync.elapsed() >= syncIntervalMs) {
        m_syncer->request();
        m_unsynced = 0;
        m_sinceSync.restart();
    }
}

void Writer::finish() {
    commit();
    if (!m_syncer)
        return;
    // Everything is in the file: a recovery from here on finds the run's whole journal.
    unlock();
    // The last flush goes on beside whatever follows the run: the model keeps the
    // journal until the result is stored, and a killed process loses nothing written.
    m_syncer->finish();
    m_syncer = nullptr;
    m_fd = -1;
    m_path.clear(); // no entry after the last
}

bool Writer::open() {
    if (m_fd < 0 && !claim())
        return false; // only when used without claim(): that run then keeps no journal
    if (m_fd < 0)
        return false;
    m_syncer = JournalSyncer::start(m_fd, FileName::encode(Paths::parentOf(m_path)));
    if (!hand(m_header))
        return false;
    // The journal on disk from its first entry on, whatever else the disk is doing.
    m_syncer->request();
    m_sinceSync.start();
    return true;
}

bool Writer::hand(const QByteArray& bytes) {
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t n = ::write(m_fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n > 0) {
            written += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            fail(n == 0 ? EIO : errno);
            return false;
        }
    }
    return true;
}

// Logged once; the run goes on without a journal rather than leave the desktop half tidied.
void Writer::fail(int error) {
    m_failed = true;
    qWarning().noquote() << QStringLiteral("Sorvanel: could not keep the tidy journal %1: %2")
                                .arg(m_path, Paths::describeError(error));
}

} // namespace TidyJournal
