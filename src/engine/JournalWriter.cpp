#include "JournalLines.h"
#include "JournalSyncer.h"
#include "Paths.h"
#include "TidyJournal.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace TidyJournal {

QString defaultPath() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) // the rule for every XDG base folder: relative ones are ignored
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Sorvanel/tidy-journal");
}

bool remove(const QString& path) {
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

Writer::Writer(const QString& path, const TidyResult& run)
    : m_path(path) {
    if (m_path.isEmpty())
        return;
    m_header = JournalLines::run(run);
    m_pending.reserve(16 * 1024);
}

Writer::~Writer() {
    finish();
}

void Writer::add(const QString& from, const QString& to) {
    if (!m_path.isEmpty() && !m_failed)
        JournalLines::appendMove(m_pending, from, to);
    ++m_unsynced;
}

void Writer::commit() {
    if (m_path.isEmpty() || m_failed || m_pending.isEmpty() || (m_fd < 0 && !open()))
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
    // The last flush goes on beside whatever follows the run: the model keeps the
    // journal until the result is stored, and a killed process loses nothing written.
    m_syncer->finish();
    m_syncer = nullptr;
    m_fd = -1;
    m_path.clear(); // no entry after the last
}

bool Writer::open() {
    QString error;
    if (!Paths::makeFolders(Paths::parentOf(m_path), &error)) {
        qWarning().noquote()
            << QStringLiteral("Sorvanel: could not keep the tidy journal %1: %2").arg(m_path, error);
        m_failed = true;
        return false;
    }
    m_fd = ::open(QFile::encodeName(m_path).constData(),
                  O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        fail(errno);
        return false;
    }
    m_syncer = JournalSyncer::start(m_fd, QFile::encodeName(Paths::parentOf(m_path)));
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
