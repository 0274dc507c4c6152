// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlanStream.h"
#include "Tidier.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace {

// SIGPIPE held back while this thread writes to a reader that may leave; one raised
// meanwhile is taken out before the thread's signals are as they were.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_before);
    }
    ~SigpipeHeld() {
        const timespec none{};
        while (sigtimedwait(&m_pipe, nullptr, &none) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_before;
};

class Sink {
public:
    explicit Sink(int fd)
        : m_fd(fd) {
        m_buffer.reserve(capacity);
    }

    bool add(const QString& path) {
        m_buffer += QFile::encodeName(path);
        m_buffer += '\0';
        return m_buffer.size() < capacity || flush();
    }

    bool flush() {
        const char* at = m_buffer.constData();
        qsizetype left = m_buffer.size();
        while (left > 0 && m_error.isEmpty()) {
            // Whether or not the caller's descriptor blocks: a write no larger than PIPE_BUF
            // to a pipe that polls writable never waits, so a reader that stops reading holds
            // this thread only until the limit.
            pollfd ready{m_fd, POLLOUT, 0};
            const int polled = ::poll(&ready, 1, PlanStream::stallLimitMs);
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled == 0) {
                m_error = QStringLiteral("nothing read the plan for %1 seconds")
                              .arg(PlanStream::stallLimitMs / 1000);
                break;
            }
            if (polled < 0) {
                m_error = QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
            const ssize_t wrote = ::write(m_fd, at, size_t(std::min<qsizetype>(left, PIPE_BUF)));
            if (wrote > 0) {
                at += wrote;
                left -= wrote;
            } else if (wrote < 0 && errno != EINTR && errno != EAGAIN) {
                m_error = errno == EPIPE ? QStringLiteral("the reader has gone")
                                         : QString::fromLocal8Bit(std::strerror(errno));
            }
        }
        m_buffer.clear();
        return m_error.isEmpty();
    }

    QString error() const { return m_error; }

private:
    static constexpr qsizetype capacity = 256 * 1024;
    int m_fd;
    QByteArray m_buffer;
    QString m_error;
};

} // namespace

namespace PlanStream {

Written write(const TidyOptions& options, const QDateTime& now, int fd) {
    const SigpipeHeld held;
    Sink sink(fd);
    Written written;
    const TidyPlan plan = Tidier::plan(options, now, [&](const Move& move) {
        if (!sink.add(move.from) || !sink.add(move.to))
            return false;
        ++written.items;
        return true;
    });
    written.folder = plan.folder;
    written.problem = plan.problem;
    if (written.problem.isEmpty() && !sink.flush())
        written.problem = QStringLiteral("the plan could not be written: %1").arg(sink.error());
    written.written = written.problem.isEmpty();
    return written;
}

} // namespace PlanStream
