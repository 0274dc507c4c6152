// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderWatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                  IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
// In the parent: the name coming back, and the parent itself going.
constexpr uint32_t parentEvents = IN_CREATE | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;

int watchDescriptor(const QString& path, uint32_t events) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::inotify_add_watch(fd, QFile::encodeName(path).constData(), events) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString parentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool isLink(const QString& path) {
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent) {}

FolderWatch::~FolderWatch() {
    stop();
}

int FolderWatch::open(const QString& path) {
    return watchDescriptor(path, folderEvents);
}

bool FolderWatch::attach(int fd) {
    if (fd < 0)
        return false;
    if (m_fd >= 0) {
        ::close(fd);
        return false;
    }
    listen(fd, false);
    return true;
}

void FolderWatch::listen(int fd, bool onParent) {
    m_fd = fd;
    m_onParent = onParent;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    m_notifier->setEnabled(!m_paused);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
}

void FolderWatch::follow(const QString& path) {
    if (path.isEmpty() || !m_path.isEmpty() || m_fd >= 0)
        return;
    m_path = path;
    m_poll = new QTimer(this);
    m_poll->setSingleShot(true);
    m_poll->setInterval(pollMs);
    connect(m_poll, &QTimer::timeout, this, &FolderWatch::reopen);
    reopen();
}

void FolderWatch::reopen() {
    if (m_reopening)
        return;
    m_reopening = true;
    QPointer<FolderWatch> self(this);
    QThreadPool::globalInstance()->start([self, path = m_path] {
        int fd = open(path);
        bool onParent = false;
        // A link whose folder is gone comes back where no parent of ours sees it: looked for.
        if (fd < 0 && !isLink(path)) {
            fd = watchDescriptor(parentOf(path), parentEvents);
            onParent = fd >= 0;
            // Made meanwhile, before the parent was watched: no event would say so.
            if (const int again = onParent ? open(path) : -1; again >= 0) {
                ::close(fd);
                fd = again;
                onParent = false;
            }
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, fd, onParent] {
                if (self)
                    self->reopened(fd, onParent);
                else if (fd >= 0)
                    ::close(fd);
            },
            Qt::QueuedConnection);
    });
}

void FolderWatch::reopened(int fd, bool onParent) {
    m_reopening = false;
    if (fd < 0) {
        m_lost = true;
        m_poll->start();
        return;
    }
    listen(fd, onParent);
    if (onParent)
        m_lost = true;
    else if (std::exchange(m_lost, false))
        Q_EMIT changed(); // back: what it holds now
}

void FolderWatch::setPaused(bool paused) {
    m_paused = paused; // also for a watch made again meanwhile
    if (!m_notifier)
        return;
    m_notifier->setEnabled(!paused);
    if (!paused)
        readEvents();
}

void FolderWatch::readEvents() {
    // Drain the whole queue, so that a burst of events costs one signal.
    alignas(inotify_event) char buffer[16 * 1024];
    const QByteArray name = QFile::encodeName(m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1));
    const bool following = !m_path.isEmpty();
    bool gone = false;
    bool back = false;
    bool anything = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        anything = true;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (m_onParent) {
                // The name made or moved in, or the parent itself gone: look again.
                back = back || (event->mask & (IN_IGNORED | IN_MOVE_SELF | IN_DELETE_SELF)) ||
                       (event->len > 0 && std::strcmp(event->name, name.constData()) == 0);
            } else {
                // The kernel drops the watch (IN_IGNORED) once the folder is deleted or its file
                // system unmounted; nothing will come after that. A followed folder that moves
                // away is no longer the one at its path.
                gone = gone || (event->mask & IN_IGNORED) ||
                       (following && (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)));
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    if (m_onParent) {
        if (back) {
            stop();
            reopen();
        }
        return;
    }
    if (gone) {
        stop();
        if (following) {
            m_lost = true;
            reopen();
        }
    }
    if (anything)
        Q_EMIT changed();
}

void FolderWatch::stop() {
    if (m_fd < 0)
        return;
    // Possibly called from the notifier's own signal: let it go once that has returned.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    m_onParent = false;
}
