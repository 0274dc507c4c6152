#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running copy per user. The copy that holds an advisory lock on a file in the
// user's runtime folder is the running one; the kernel drops the lock when that process
// ends, however it ends, so a crashed or killed copy never blocks the next launch. The
// running copy listens on a local socket beside the lock; a later launch hands it its
// request there and leaves.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // $XDG_RUNTIME_DIR, else a private folder under /tmp.
    static QString defaultFolder();

    explicit SingleInstance(const QString& folder = defaultFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    QString lockPath() const;
    QString socketPath() const;

    // True when this process now is the running copy (or nothing could be locked at all,
    // in which case a second copy is the lesser harm than none).
    bool acquire();

    // The running copy: answers requests from later launches. Needs the event loop.
    bool listen();

    // A later launch: asks the running copy to show its panel. Plain blocking socket
    // calls, so it works before any application object exists. False when no running
    // copy answered within `timeoutMs`.
    bool requestShow(int timeoutMs = 5000) const;

Q_SIGNALS:
    void showRequested();

private:
    void answer();

    QString m_folder;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
};
