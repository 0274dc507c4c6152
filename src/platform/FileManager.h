// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Shows folders and items in the desktop's file manager.
class FileManager {
public:
    // Opens a folder's URL; true when something took it.
    using Opener = std::function<bool(const QUrl& folder)>;

    // `opener` defaults to the desktop's handler for the URL (QDesktopServices); tests pass
    // their own so that nothing is launched.
    explicit FileManager(Opener opener = {});

    bool openFolder(const QString& path) const;

    // Asks the file manager (org.freedesktop.FileManager1 on the session bus) to show `path`
    // selected in its folder; when it does not answer or refuses, opens the folder holding
    // `path` instead. Returns at once; `done`, if given, is told later in this thread whether
    // the file manager took the request (true) or the folder was opened instead (false).
    void revealItem(const QString& path, std::function<void(bool shown)> done = {}) const;

    // The URI the file manager is given for `path`: absolute and percent-encoded.
    static QString itemUri(const QString& path);

private:
    Opener m_opener;
};
