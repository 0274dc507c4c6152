// SPDX-License-Identifier: GPL-3.0-or-later
#include "LaunchOptions.h"

namespace {

// Fills LaunchOptions by searching the argument list for each name, so the options may come in any
// order. Without --preview, parse returns early and the other fields keep their defaults. valueOf
// does not check what it takes: "--demo-keep --toast" makes "--toast" the value, and the toast
// flag counts as well.
std::optional<QString> valueOf(const QStringList& arguments, const char* option) {
    const qsizetype at = arguments.indexOf(QLatin1String(option));
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

} // namespace

LaunchOptions LaunchOptions::parse(const QStringList& arguments) {
    LaunchOptions options;
    const auto has = [&arguments](const char* flag) { return arguments.contains(QLatin1String(flag)); };
    options.preview = has("--preview");
    if (!options.preview)
        return options;
    options.awake = has("--awake");
    options.asleep = has("--asleep");
    options.expandKeep = has("--expand-keep");
    // A value of "," gives an empty list, which differs from no option.
    if (const std::optional<QString> names = valueOf(arguments, "--demo-keep"))
        options.demoKeep = names->split(QLatin1Char(','), Qt::SkipEmptyParts);
    options.demoTidy = has("--demo-tidy");
    options.toast = has("--toast");
    options.dumpEyes = valueOf(arguments, "--dump-eyes");
    const std::optional<QString> only = valueOf(arguments, "--only");
    // A missing or unknown value equals neither name and leaves both.
    if (only == QLatin1String("panel"))
        options.only = Only::panel;
    else if (only == QLatin1String("settings"))
        options.only = Only::settings;
    return options;
}
