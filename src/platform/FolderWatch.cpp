#include "FolderWatch.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                  IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;

} // namespace

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent) {}

FolderWatch::~FolderWatch() {
    stop();
}

int FolderWatch::open(const QString& path) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::inotify_add_watch(fd, QFile::encodeName(path).constData(), folderEvents) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool FolderWatch::attach(int fd) {
    if (fd < 0)
        return false;
    if (isWatching()) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
    return true;
}

void FolderWatch::setPaused(bool paused) {
    if (!m_notifier)
        return;
    m_notifier->setEnabled(!paused);
    if (!paused)
        readEvents();
}

void FolderWatch::readEvents() {
    // Drain the whole queue, so that a burst of events costs one signal.
    alignas(inotify_event) char buffer[16 * 1024];
    bool folderGone = false;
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
            // The kernel drops the watch (IN_IGNORED) once the folder is deleted or its file
            // system unmounted; nothing will come after that.
            if (event->mask & IN_IGNORED)
                folderGone = true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    if (folderGone)
        stop();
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
}
