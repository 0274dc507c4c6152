// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running copy per user. The copy that holds an advisory lock on a file in the
// user's runtime folder is the running one; the kernel drops the lock when that process
// ends, however it ends, so a crashed or killed copy never blocks the next launch. The
// running copy listens on a local socket beside the lock; a later launch hands it its
// request there and leaves.
//
// The folder must be the user's alone (a folder of theirs, mode 0700, not a link): in a
// folder that others can write, another user could hold the lock, answer for the running
// copy or plant links. The lock and the socket are reached through the checked folder's
// descriptor, never through its path again. What remains: a socket is bound and reached
// by path, so that goes through /proc/self/fd/<folder> (through the folder's path where
// there is no /proc); only the user can change the folder's contents in between.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The folder to use, or why there is none.
    struct Folder {
        QString path;
        QString problem; // one line naming the folder and what is wrong; empty when usable
    };
    // $XDG_RUNTIME_DIR when it is private; else `fallback`, made private when missing. A
    // fallback that exists and is not private is refused: another name would not be found
    // by a second copy.
    static Folder runtimeFolder(const QString& runtimeDir, const QString& fallback);
    static Folder runtimeFolder(); // from the environment; the fallback is /tmp/sorvanel-UID
    // What is wrong with `path` as a private folder, or empty.
    static QString problemWith(const QString& path);

    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    QString lockPath() const;
    QString socketPath() const;

    enum class Claim {
        running, // this process now is the running copy
        another, // another copy holds the lock
        refused, // the folder or the lock file is not usable: problem() says why
    };
    Claim acquire();
    QString problem() const { return m_problem; }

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
    bool openFolder();
    QByteArray throughFolder(const char* name) const;

    QString m_folder;
    QString m_problem;
    int m_folderFd = -1;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
};
