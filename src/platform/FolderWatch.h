#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// Watches one folder with inotify: entries created, deleted, moved in or out, changed in
// their attributes or written, and the folder itself moved or deleted. The watch is on the
// folder's inode, so it follows the folder wherever it is moved. Events are read in this
// object's thread, and one read of the queue, however many events it held, gives one
// `changed()`.
//
// Opening is split from attaching: `open` may wait on a slow or sleeping disk, so it is a
// static function that any thread may call, and the descriptor it returns is handed to
// `attach` in this object's thread. `watch` does both here, for callers that need not care.
class FolderWatch : public QObject {
    Q_OBJECT

public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // An inotify descriptor watching the folder at `path`, or -1 when it cannot be watched
    // (missing, not a folder, no inotify). Whoever receives it must `attach` or close it.
    static int open(const QString& path);

    // Takes `fd` from `open` and starts delivering its events. False when `fd` is negative or
    // a watch is already attached; `fd` is closed then.
    bool attach(int fd);

    bool watch(const QString& path) { return attach(open(path)); }

    // False before `attach`, and after the folder was deleted: its watch is gone for good.
    bool isWatching() const { return m_fd >= 0; }

    // Paused, the events wait in the kernel's queue and wake no one (a burst of renames
    // would otherwise wake this thread once each); an overflowing queue still tells that
    // something changed. Resuming delivers what came meanwhile as one `changed()`.
    void setPaused(bool paused);

Q_SIGNALS:
    void changed();

private:
    void readEvents();
    void stop();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
