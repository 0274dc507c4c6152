// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the entry point makes of the argument list (element 0 is the program path).
struct CommandLine {
    // Set when the process is a self-test run on this scratch folder: `--self-test`
    // as the first argument, followed by a folder. Nothing else is looked at then.
    std::optional<QString> selfTestScratch;
    // The folder after the first `--demo-desktop`, when one follows it.
    std::optional<QString> demoDesktop;
    // `--help` (or `-h`) or `--version` anywhere but in a self-test run: the program says
    // what it is and ends, before anything else starts.
    bool help = false;
    bool version = false;

    // What `--help` prints.
    static QString usage();

    static CommandLine parse(const QStringList& arguments);
};
