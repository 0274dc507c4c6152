// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The options the shell obeys once launching has finished. All but `preview` count only
// in a preview start. A flag counts anywhere in the list; a valued option takes the
// argument after its first occurrence, unchanged, and is absent when nothing follows.
struct LaunchOptions {
    enum class Only { both, panel, settings };

    bool preview = false;
    bool awake = false;
    bool asleep = false;
    bool expandKeep = false;
    std::optional<QStringList> demoKeep; // split at commas, empty parts dropped
    bool demoTidy = false;
    bool toast = false;
    std::optional<QString> dumpEyes;
    Only only = Only::both;

    // `arguments` is the whole list, the program path first.
    static LaunchOptions parse(const QStringList& arguments);
};
