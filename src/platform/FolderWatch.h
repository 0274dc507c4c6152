// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

// Watches one folder with inotify: entries created, deleted, moved in or out, changed in
// their attributes or written, and the folder itself moved or deleted. Events are read in
// this object's thread, and one read of the queue, however many events it held, gives one
// `changed()`.
//
// Two ways to use it. `follow` watches a path for as long as this lives: when the folder
// there is deleted or moved away, or is not there yet, the watch waits on its parent for
// the name to come back (or, where the parent cannot be watched, looks again every few
// seconds) and opens the watch again then, with a `changed()`. Its opening happens on a
// worker, since it may wait on a slow or sleeping disk.
//
// `open` and `attach` watch the folder that is at the path when it is opened, on its inode,
// wherever it is moved, until it is deleted: `open` is a static function that any thread
// may call, and the descriptor it returns is handed to `attach` in this object's thread.
// `watch` does both here.
class FolderWatch : public QObject {
    Q_OBJECT

public:
    // How often a folder that cannot be waited for through its parent is looked for.
    static constexpr int pollMs = 2000;

    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // An inotify descriptor watching the folder at `path`, or -1 when it cannot be watched
    // (missing, not a folder, no inotify). Whoever receives it must `attach` or close it.
    static int open(const QString& path);

    // Takes `fd` from `open` and starts delivering its events. False when `fd` is negative or
    // a watch is already attached; `fd` is closed then.
    bool attach(int fd);

    bool watch(const QString& path) { return attach(open(path)); }

    // Watches the folder at `path` from now on, whatever happens to it (see above). A folder
    // there from the start gives no `changed()` for being watched; one that was missing does.
    // Once only; not with `attach`.
    void follow(const QString& path);

    // Whether the folder itself is watched: false before a watch is attached, while a followed
    // folder is missing, and after an attached folder was deleted.
    bool isWatching() const { return m_fd >= 0 && !m_onParent; }

    // Paused, the events wait in the kernel's queue and wake no one (a burst of renames
    // would otherwise wake this thread once each); an overflowing queue still tells that
    // something changed. Resuming delivers what came meanwhile as one `changed()`.
    void setPaused(bool paused);

Q_SIGNALS:
    void changed();

private:
    void readEvents();
    void stop();
    void listen(int fd, bool onParent);
    // Opens the followed path's watch (or its parent's) on a worker.
    void reopen();
    void reopened(int fd, bool onParent);

    int m_fd = -1;
    bool m_onParent = false; // the descriptor watches the followed folder's parent
    QSocketNotifier* m_notifier = nullptr;
    QString m_path; // followed
    bool m_reopening = false;
    bool m_lost = false; // the followed folder was missing since it was last watched
    bool m_paused = false;
    QTimer* m_poll = nullptr;
};
