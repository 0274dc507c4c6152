// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QtTest>

// Checks how an argument list is read: which options take a value, where they count, and which one
// wins when several are given. Two table-driven pairs share the work: parse() covers the self-test
// folder and the demo desktop, information() the help and version flags. All the lists begin with
// the program's name, as a real argument list does, so the first true argument is at index 1.
class CommandLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("selfTest");    // empty: the application starts
        QTest::addColumn<QString>("demoDesktop"); // empty: the real desktop
        const QString p = QStringLiteral("sorvanel");
        QTest::newRow("no arguments") << QStringList{p} << QString() << QString();
        QTest::newRow("self-test with a folder")
            << QStringList{p, QStringLiteral("--self-test"), QStringLiteral("scratch")}
            << QStringLiteral("scratch") << QString();
        // The self-test takes precedence: although the demo desktop has a value, "d", it must stay
        // unset.
        QTest::newRow("self-test ignores the demo desktop")
            << QStringList{p, QStringLiteral("--self-test"), QStringLiteral("s"),
                           QStringLiteral("--demo-desktop"), QStringLiteral("d")}
            << QStringLiteral("s") << QString();
        // The option needs a following value to count. Alone at the end of the list it leaves the
        // self-test unset.
        QTest::newRow("self-test without a folder starts the application")
            << QStringList{p, QStringLiteral("--self-test")} << QString() << QString();
        // Here --self-test is at index 2, behind --preview, so neither it nor the folder after it
        // has an effect.
        QTest::newRow("self-test counts only as the first argument")
            << QStringList{p, QStringLiteral("--preview"), QStringLiteral("--self-test"),
                           QStringLiteral("scratch")}
            << QString() << QString();
        QTest::newRow("demo desktop anywhere")
            << QStringList{p, QStringLiteral("--preview"), QStringLiteral("--demo-desktop"),
                           QStringLiteral("/tmp/d")}
            << QString() << QStringLiteral("/tmp/d");
        // As the last argument it has nothing after it to take as a value, so the result stays
        // unset.
        QTest::newRow("demo desktop without a value is ignored")
            << QStringList{p, QStringLiteral("--preview"), QStringLiteral("--demo-desktop")} << QString()
            << QString();
        // A repeated option doesn't overwrite the earlier value: "one" stays and "two" is dropped.
        QTest::newRow("the first demo desktop wins")
            << QStringList{p, QStringLiteral("--demo-desktop"), QStringLiteral("one"),
                           QStringLiteral("--demo-desktop"), QStringLiteral("two")}
            << QString() << QStringLiteral("one");
        QTest::newRow("case matters")
            << QStringList{p, QStringLiteral("--Self-Test"), QStringLiteral("s")} << QString() << QString();
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, selfTest);
        QFETCH(QString, demoDesktop);
        const CommandLine command = CommandLine::parse(arguments);
        // Both results are optional, and value_or() turns an unset one into the empty string that
        // the table uses for "not given". A row therefore can't tell an unset option from one set
        // to an empty value.
        QCOMPARE(command.selfTestScratch.value_or(QString()), selfTest);
        QCOMPARE(command.demoDesktop.value_or(QString()), demoDesktop);
    }

    void information_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("version");
        const QString p = QStringLiteral("sorvanel");
        QTest::newRow("help") << QStringList{p, QStringLiteral("--help")} << true << false;
        QTest::newRow("short help") << QStringList{p, QStringLiteral("-h")} << true << false;
        QTest::newRow("version after other options")
            << QStringList{p, QStringLiteral("--demo-desktop"), QStringLiteral("d"),
                           QStringLiteral("--version")}
            << false << true;
        // The argument after a leading --self-test is its folder, whatever it looks like. Reading
        // it as an option too would set help, so both flags must stay false.
        QTest::newRow("a self-test's folder named --help")
            << QStringList{p, QStringLiteral("--self-test"), QStringLiteral("--help")} << false << false;
        QTest::newRow("neither") << QStringList{p, QStringLiteral("--preview")} << false << false;
    }
    void information() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, help);
        QFETCH(bool, version);
        // Parsing only reports the flags in the returned value, so a help or version request can
        // be checked here like other results.
        const CommandLine command = CommandLine::parse(arguments);
        QCOMPARE(command.help, help);
        QCOMPARE(command.version, version);
    }
};

SORVANEL_TEST_GUILESS_MAIN(CommandLineTest)
#include "tst_CommandLine.moc"
