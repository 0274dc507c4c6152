// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include <sys/stat.h>

// The folders a run moves items into, opened one level at a time from the archive root,
// never through a symbolic link, and held open for the run: a folder renamed or replaced
// by a link meanwhile still gets the items, wherever it is now, and nothing reaches a
// folder the link leads to.
class ArchiveFolders {
public:
    // `dated`: the dated folder below `root`, e.g. "2026/202612-Dec/2026 December 03".
    ArchiveFolders(const QString& root, const QString& dated);
    ~ArchiveFolders();
    ArchiveFolders(const ArchiveFolders&) = delete;
    ArchiveFolders& operator=(const ArchiveFolders&) = delete;

    // The folder for items of `kind` (empty: the dated folder itself). A kind's name held
    // by a link or by something that is not a folder passes to the next numbered name
    // ("Documents 2"). Only looks; makes nothing.
    qsizetype folderFor(const QString& kind);
    QString path(qsizetype folder) const { return m_folders[size_t(folder)].path; }
    // Nothing was at the folder's place when it was planned.
    bool fresh(qsizetype folder) const { return m_folders[size_t(folder)].fresh; }

    // The folder's descriptor, made as needed; -1 with `reason` when it cannot take items.
    int open(qsizetype folder, QString& reason);
    // A folder was found gone: every folder is opened (and made) again on its next use.
    void forget();

    // Opens `name` inside the folder open as `dir` as a folder, never through a link;
    // makes it first when `make`. Folders it did not make must pass ownerProblem().
    // -1 with `reason` on failure.
    static int openChild(int dir, const QByteArray& name, const QString& shownPath, bool make,
                         QString& reason);
    // Opens the folder at `path` (the last component never through a link); -1 with `reason`.
    static int openFolder(const QString& path, QString& reason);
    // True when the folder at `folder`, below `base`, is reached from `base` one level at a
    // time without a link (or is missing by both ways): the folder its path names then.
    static bool reachedWithoutLinks(const QString& base, const QString& folder);
    // Why a folder this run did not make must not take the user's items, or empty: it
    // belongs to another user or others may change it (its own group's members aside).
    static QString ownerProblem(const struct stat& st, const QString& shownPath);

private:
    struct Folder {
        QString kind; // as asked for; empty for the dated folder itself
        QString name; // below the dated folder; empty for the dated folder itself
        QString path;
        bool fresh = false;
        int fd = -1;
    };
    int openDated(QString& reason);
    void closeAll();

    QString m_root;
    QStringList m_dated;
    std::vector<int> m_chain; // the root, then each level of the dated folder
    QString m_chainProblem;
    std::vector<Folder> m_folders;
};
