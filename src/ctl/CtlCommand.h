// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What sorvanelctl's arguments ask for (element 0, the program, left out).
struct CtlCommand {
    enum class Verb { help, version, status, awakeOn, awakeOff, run, tidy, undo };

    Verb verb = Verb::help;
    bool json = false;   // status --json
    bool dryRun = false; // tidy --dry-run
    int minutes = 0;     // awake on: 0 for until turned off
    QStringList command; // run: the program and its arguments, as given
    QString error;       // a usage error: what is wrong; nothing else is set then

    static CtlCommand parse(const QStringList& arguments);

    // "30m", "2h", "1h30m", "90" (minutes): whole minutes, at least one. Nothing for anything
    // else, or for more minutes than an int holds.
    static std::optional<int> parseDuration(const QString& text);

    // What --help prints.
    static QString usage();
};
