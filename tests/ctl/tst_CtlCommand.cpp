// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlCommand.h"

#include <QtTest>

// Checks how command-line arguments become a CtlCommand, and how a duration such as "1h30m"
// becomes minutes. Both tests run from tables and fold the outcome into one plain value: durations
// into an int with -1 for a refusal, commands into a short text or "error". The two meet in "awake
// on", whose optional argument is a duration.
class CtlCommandTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void duration_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes"); // -1: not a duration
        QTest::newRow("minutes") << QStringLiteral("30m") << 30;
        QTest::newRow("min") << QStringLiteral("45min") << 45;
        QTest::newRow("hours") << QStringLiteral("2h") << 120;
        QTest::newRow("more minutes than an hour") << QStringLiteral("90m") << 90;
        QTest::newRow("hours and minutes") << QStringLiteral("1h30m") << 90;
        // A bare number counts as minutes after hours too: 1 * 60 + 30 = 90.
        QTest::newRow("hours and a bare number") << QStringLiteral("1h30") << 90;
        QTest::newRow("a bare number is minutes") << QStringLiteral("15") << 15;
        // Zero is refused when typed, which keeps it apart from the 0 that "awake on" carries when
        // no duration is given.
        QTest::newRow("zero") << QStringLiteral("0m") << -1;
        QTest::newRow("zero hours") << QStringLiteral("0h") << -1;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("unit alone") << QStringLiteral("h") << -1;
        QTest::newRow("seconds") << QStringLiteral("30s") << -1;
        QTest::newRow("fraction") << QStringLiteral("1.5h") << -1;
        QTest::newRow("negative") << QStringLiteral("-5m") << -1;
        // The parts have a fixed order, hours first; the same two parts the other way round are
        // accepted.
        QTest::newRow("minutes before hours") << QStringLiteral("30m1h") << -1;
        QTest::newRow("space") << QStringLiteral("30 m") << -1;
        // The largest int is still accepted and one more is refused, which pins the limit from
        // both sides.
        QTest::newRow("largest") << QStringLiteral("2147483647m") << 2147483647;
        QTest::newRow("more than an int") << QStringLiteral("2147483648m") << -1;
        // The number itself fits an int but its minutes do not: 35791395 * 60 = 2147483700, which
        // is 53 past the largest int.
        QTest::newRow("hours past an int") << QStringLiteral("35791395h") << -1;
        // Too long even for a 64-bit number, so reading the digits has to fail by itself, before
        // any check of the result's range.
        QTest::newRow("digits past 64 bits") << QStringLiteral("99999999999999999999999m") << -1;
    }
    void duration() {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        // A refusal is an empty optional and becomes the table's -1, which no accepted row uses.
        QCOMPARE(CtlCommand::parseDuration(text).value_or(-1), minutes);
    }

    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // the command in short, or "error"
        // Lets a row list its arguments as plain literals, without the program's name in front.
        const auto row = [](const char* name, std::initializer_list<const char*> arguments,
                            const char* expected) {
            QStringList list;
            for (const char* argument : arguments)
                list << QString::fromUtf8(argument);
            QTest::newRow(name) << list << QString::fromUtf8(expected);
        };
        row("nothing", {}, "error");
        row("help", {"--help"}, "help");
        row("short help", {"-h"}, "help");
        // Help wins over the command it follows, whereas "--version" with anything after it is an
        // error.
        row("help after a command", {"status", "--help"}, "help");
        row("version", {"--version"}, "version");
        row("version with more", {"--version", "x"}, "error");
        row("status", {"status"}, "status");
        row("status as JSON", {"status", "--json"}, "status json");
        // A repeated option is refused, not ignored.
        row("status twice JSON", {"status", "--json", "--json"}, "error");
        row("status with an argument", {"status", "now"}, "error");
        // Without a duration the minutes are 0, meaning until turned off.
        row("awake on until turned off", {"awake", "on"}, "awake on 0");
        row("awake on for a while", {"awake", "on", "2h"}, "awake on 120");
        row("awake on, not a duration", {"awake", "on", "soon"}, "error");
        row("awake on, two durations", {"awake", "on", "1h", "2h"}, "error");
        row("awake off", {"awake", "off"}, "awake off");
        row("awake off with a duration", {"awake", "off", "5m"}, "error");
        row("awake alone", {"awake"}, "error");
        row("awake sideways", {"awake", "maybe"}, "error");
        row("tidy", {"tidy"}, "tidy");
        row("dry run", {"tidy", "--dry-run"}, "tidy dry");
        row("tidy with an unknown option", {"tidy", "--force"}, "error");
        row("undo", {"undo"}, "undo");
        row("undo with an argument", {"undo", "all"}, "error");
        row("run", {"run", "--", "make", "-j2"}, "run make|-j2");
        // The "--" may be left out when the first word is not an option; "run -x cmd" below is
        // refused.
        row("run without --", {"run", "sleep", "1"}, "run sleep|1");
        // Only the first "--" is consumed. What follows belongs to the command, so its "--help"
        // does not ask for this program's help and its second "--" is passed on.
        row("run's own options stop at --", {"run", "--", "cmd", "--help", "--"}, "run cmd|--help|--");
        row("run with an option before the command", {"run", "-x", "cmd"}, "error");
        row("run with nothing to run", {"run", "--"}, "error");
        row("run alone", {"run"}, "error");
        row("unknown command", {"sleep"}, "error");
        row("unknown option", {"--verbose"}, "error");
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const CtlCommand command = CtlCommand::parse(arguments);
        QString got;
        // The error is looked at first, since the verb only matters for a command that was
        // accepted.
        if (!command.error.isEmpty()) {
            got = QStringLiteral("error");
        } else {
            switch (command.verb) {
            case CtlCommand::Verb::help:
                got = QStringLiteral("help");
                break;
            case CtlCommand::Verb::version:
                got = QStringLiteral("version");
                break;
            case CtlCommand::Verb::status:
                got = command.json ? QStringLiteral("status json") : QStringLiteral("status");
                break;
            case CtlCommand::Verb::awakeOn:
                got = QStringLiteral("awake on %1").arg(command.minutes);
                break;
            case CtlCommand::Verb::awakeOff:
                got = QStringLiteral("awake off");
                break;
            case CtlCommand::Verb::run:
                // Joined with "|" so that the borders between arguments stay visible: "make|-j2"
                // is two arguments, where a space could hide a wrong split.
                got = QStringLiteral("run ") + command.command.join(QLatin1Char('|'));
                break;
            case CtlCommand::Verb::tidy:
                got = command.dryRun ? QStringLiteral("tidy dry") : QStringLiteral("tidy");
                break;
            case CtlCommand::Verb::undo:
                got = QStringLiteral("undo");
                break;
            }
        }
        // The parser's own message is added to the output, so a row that fails with an unexpected
        // error says why.
        QVERIFY2(got == expected, qPrintable(QStringLiteral("%1 (%2)").arg(got, command.error)));
    }
};

SORVANEL_TEST_GUILESS_MAIN(CtlCommandTest)
#include "tst_CtlCommand.moc"
