// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlCommand.h"

#include <QRegularExpression>

#include <climits>

namespace {

// Turns the argument list into a CtlCommand, printing nothing and calling nothing. parse() takes
// the first argument as the verb and leaves the rest to withOptions() or, for "awake" and "run",
// to checks of its own. A wrong argument comes back as a command made by usageError(), with the
// other fields at their defaults. Its verb is then `help`, so a caller must look at `error` before
// `verb`, as main() does.
CtlCommand usageError(const QString& what) {
    CtlCommand command;
    command.error = what;
    return command;
}

CtlCommand plain(CtlCommand::Verb verb) {
    CtlCommand command;
    command.verb = verb;
    return command;
}

// The one option a verb may take (none without `flag`), given at most once; anything else
// is an error.
CtlCommand withOptions(CtlCommand command, const QStringList& rest, const QString& option = QString(),
                       bool CtlCommand::*flag = nullptr) {
    for (const QString& argument : rest) {
        // A second "--json" finds the flag already set and falls through to the option error.
        if (flag && argument == option && !(command.*flag))
            command.*flag = true;
        else if (argument.startsWith(QLatin1Char('-')))
            return usageError(QStringLiteral("unknown option '%1'").arg(argument));
        else
            return usageError(QStringLiteral("unexpected argument '%1'").arg(argument));
    }
    return command;
}

} // namespace

// Both parts of the form are optional, and the unit after the minutes is too. "1h30m" and "1h30"
// capture 1 and 30 and give 90; "2h" gives 120; "90" has no "h", so it is captured as minutes.
std::optional<int> CtlCommand::parseDuration(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(?:(\\d+)h)?(?:(\\d+)(?:m|min)?)?$"));
    const QRegularExpressionMatch match = form.match(text);
    // The form also matches an empty text, since both its parts may be left out, so that is turned
    // away separately.
    if (text.isEmpty() || !match.hasMatch())
        return std::nullopt;
    // A bare number after hours ("1h30") is minutes too.
    const QString hoursText = match.captured(1);
    const QString minutesText = match.captured(2);
    if (hoursText.isEmpty() && minutesText.isEmpty())
        return std::nullopt;
    bool ok = true;
    const qint64 hours = hoursText.isEmpty() ? 0 : hoursText.toLongLong(&ok);
    // toLongLong() clears `ok` when the digits don't fit. The most hours let through are 35791394,
    // which make 2147483640 minutes, just within an int.
    if (!ok || hours > INT_MAX / 60)
        return std::nullopt;
    const qint64 minutes = minutesText.isEmpty() ? 0 : minutesText.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const qint64 total = hours * 60 + minutes;
    // "0m" and "0h" end here. Zero must not get out as a duration, because in `minutes` it stands
    // for "until turned off".
    if (total < 1 || total > INT_MAX)
        return std::nullopt;
    return int(total);
}

CtlCommand CtlCommand::parse(const QStringList& arguments) {
    if (arguments.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString& first = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help"))
        return rest.isEmpty() ? plain(Verb::help)
                              : usageError(QStringLiteral("unexpected argument '%1'").arg(rest.first()));
    if (first == QLatin1String("--version"))
        return rest.isEmpty() ? plain(Verb::version)
                              : usageError(QStringLiteral("unexpected argument '%1'").arg(rest.first()));
    // Help wins over whatever else follows the verb, so "tidy --wrong --help" shows the help and
    // not an error. "run" is left out because the option may be meant for the program it starts.
    if (rest.contains(QLatin1String("--help")) && first != QLatin1String("run"))
        return plain(Verb::help);

    if (first == QLatin1String("status"))
        return withOptions(plain(Verb::status), rest, QStringLiteral("--json"), &CtlCommand::json);
    if (first == QLatin1String("tidy"))
        return withOptions(plain(Verb::tidy), rest, QStringLiteral("--dry-run"), &CtlCommand::dryRun);
    if (first == QLatin1String("undo"))
        return withOptions(plain(Verb::undo), rest);
    if (first == QLatin1String("awake")) {
        if (rest.isEmpty())
            return usageError(QStringLiteral("'awake' needs 'on' or 'off'"));
        if (rest.first() == QLatin1String("off"))
            return withOptions(plain(Verb::awakeOff), rest.mid(1));
        if (rest.first() != QLatin1String("on"))
            return usageError(QStringLiteral("'awake' needs 'on' or 'off', not '%1'").arg(rest.first()));
        CtlCommand command = plain(Verb::awakeOn);
        // `minutes` is still 0 here, which asks for no time limit.
        if (rest.size() == 1)
            return command;
        if (rest.size() > 2)
            return usageError(QStringLiteral("unexpected argument '%1'").arg(rest.at(2)));
        const std::optional<int> minutes = parseDuration(rest.at(1));
        if (!minutes)
            return usageError(
                QStringLiteral("'%1' is not a duration (for example 30m, 2h, 1h30m)").arg(rest.at(1)));
        command.minutes = *minutes;
        return command;
    }
    if (first == QLatin1String("run")) {
        // Everything after "--" is the command, options that look like ours included.
        QStringList program = rest;
        // Only the first argument is checked, so "run ls -l" and "run -- ls -l" both give "ls" and
        // "-l". A program whose name begins with a dash needs the "--" before it. Only the first
        // "--" is taken away; a later one belongs to the program.
        if (!program.isEmpty() && program.first() == QLatin1String("--"))
            program.removeFirst();
        else if (!program.isEmpty() && program.first().startsWith(QLatin1Char('-')))
            return program.first() == QLatin1String("--help")
                       ? plain(Verb::help)
                       : usageError(QStringLiteral("unknown option '%1' (put the command after --)")
                                        .arg(program.first()));
        // Covers both a bare "run" and "run --" with nothing after it, so ChildProcess::run() gets
        // at least one element from here.
        if (program.isEmpty())
            return usageError(QStringLiteral("'run' needs a command to run"));
        CtlCommand command = plain(Verb::run);
        command.command = program;
        return command;
    }
    // Every known verb has returned by now, so what is left only decides which of the two messages
    // fits.
    if (first.startsWith(QLatin1Char('-')))
        return usageError(QStringLiteral("unknown option '%1'").arg(first));
    return usageError(QStringLiteral("unknown command '%1'").arg(first));
}

// Nothing ties this text to the code: a change to the verbs and options in parse(), or to the
// numbers in CtlClient::Status, has to be made here too. It ends with a newline, as main() prints
// it unchanged.
QString CtlCommand::usage() {
    return QStringLiteral(
        "Usage: sorvanelctl COMMAND [ARGUMENTS]\n"
        "Drives the running Sorvanel from scripts and the command line.\n"
        "\n"
        "Commands:\n"
        "  status [--json]          Keep Awake, tidying, the desktop and the last tidy\n"
        "  awake on [DURATION]      keep the machine awake for DURATION (30m, 2h, 1h30m),\n"
        "                           or until turned off\n"
        "  awake off                let the machine sleep as normal\n"
        "  run -- COMMAND [ARG...]  keep the machine awake while COMMAND runs; exits with its status\n"
        "  tidy [--dry-run]         tidy the desktop now; --dry-run lists each item and the folder\n"
        "                           it would go to, and moves nothing\n"
        "  undo                     put the last tidy back\n"
        "  -h, --help               show this help and exit\n"
        "  --version                show the version and exit\n"
        "\n"
        "Exit status: 0 done, 1 Sorvanel refused (its message on standard error), 2 usage error,\n"
        "3 Sorvanel is not running. 'run' exits with the command's status.\n");
}
