// SPDX-License-Identifier: GPL-3.0-or-later
#include "LaunchOptions.h"

#include <QtTest>

// Lets the enum travel in a QVariant, as the "only" column below requires. The macro has to stand
// at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(LaunchOptions::Only)

namespace {

// Puts the program's name first, as in a real argument list, so the rows hold only what follows
// it. args({}) is thus a list of one string, not an empty list.
QStringList args(std::initializer_list<const char*> list) {
    QStringList result{QStringLiteral("sorvanel")};
    for (const char* argument : list)
        result << QString::fromUtf8(argument);
    return result;
}

} // namespace

// Both tests feed whole argument lists to LaunchOptions::parse() and compare the resulting fields.
// Flags and options with a value have separate tables, and each table has a row showing that
// without --preview everything stays at its default.
class LaunchOptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flags_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("awake");
        QTest::addColumn<bool>("asleep");
        QTest::addColumn<bool>("expandKeep");
        QTest::addColumn<bool>("demoTidy");
        QTest::addColumn<bool>("toast");
        // The six values follow the columns in order: preview, awake, asleep, expandKeep,
        // demoTidy, toast.
        QTest::newRow("nothing") << args({}) << false << false << false << false << false << false;
        QTest::newRow("options without --preview have no effect")
            << args({"--awake", "--asleep", "--expand-keep", "--demo-tidy", "--toast"}) << false << false
            << false << false << false << false;
        QTest::newRow("preview alone")
            << args({"--preview"}) << true << false << false << false << false << false;
        // --awake and --asleep are both reported when both are given. The parser does not choose
        // between them, so that is left to whoever reads the options.
        QTest::newRow("every flag, in any order")
            << args({"--toast", "--demo-tidy", "--preview", "--expand-keep", "--asleep", "--awake"}) << true
            << true << true << true << true << true;
        QTest::newRow("flags match whole arguments, case and all")
            << args({"--preview", "--Awake", "--awake=1", "-awake"}) << true << false << false << false
            << false << false;
    }
    void flags() {
        QFETCH(QStringList, arguments);
        const LaunchOptions options = LaunchOptions::parse(arguments);
        // QTEST compares with the column of the given name in the current row, which is why these
        // columns need no QFETCH.
        QTEST(options.preview, "preview");
        QTEST(options.awake, "awake");
        QTEST(options.asleep, "asleep");
        QTEST(options.expandKeep, "expandKeep");
        QTEST(options.demoTidy, "demoTidy");
        QTEST(options.toast, "toast");
    }

    void valued_data() {
        QTest::addColumn<QStringList>("arguments");
        // Tells an option that is absent from one given with an empty value. The list column alone
        // could not, as it is empty in both cases.
        QTest::addColumn<bool>("hasKeep");
        QTest::addColumn<QStringList>("keep");
        QTest::addColumn<QString>("dumpEyes"); // empty: absent
        QTest::addColumn<LaunchOptions::Only>("only");
        using O = LaunchOptions::Only;
        QTest::newRow("none") << args({"--preview"}) << false << QStringList() << QString() << O::both;
        // "a.txt,,b.png, c" gives three parts: the empty one between the two commas goes, and the
        // space before c stays.
        QTest::newRow("keep list split at commas, empty parts dropped, no trimming")
            << args({"--preview", "--demo-keep", "a.txt,,b.png, c"}) << true
            << QStringList{QStringLiteral("a.txt"), QStringLiteral("b.png"), QStringLiteral(" c")}
            << QString() << O::both;
        QTest::newRow("empty keep value: an empty list")
            << args({"--preview", "--demo-keep", ""}) << true << QStringList() << QString() << O::both;
        QTest::newRow("keep as the last argument: absent")
            << args({"--preview", "--demo-keep"}) << false << QStringList() << QString() << O::both;
        QTest::newRow("the first occurrence wins")
            << args({"--preview", "--dump-eyes", "/one", "--dump-eyes", "/two"}) << false << QStringList()
            << QStringLiteral("/one") << O::both;
        // The argument after the option is taken as it is, even if it looks like a flag. This test
        // does not look at the toast field, so it does not settle whether --toast also counts as a
        // flag here.
        QTest::newRow("a value may start with --") << args({"--preview", "--dump-eyes", "--toast"}) << false
                                                   << QStringList() << QStringLiteral("--toast") << O::both;
        QTest::newRow("only panel") << args({"--preview", "--only", "panel"}) << false << QStringList()
                                    << QString() << O::panel;
        QTest::newRow("only settings") << args({"--only", "settings", "--preview"}) << false << QStringList()
                                       << QString() << O::settings;
        // Values match by case as well, and an unknown one falls back to both instead of failing.
        QTest::newRow("only something else: both")
            << args({"--preview", "--only", "Panel"}) << false << QStringList() << QString() << O::both;
        QTest::newRow("only as the last argument: both")
            << args({"--preview", "--only"}) << false << QStringList() << QString() << O::both;
        QTest::newRow("valued options without --preview")
            << args({"--demo-keep", "a", "--dump-eyes", "/x", "--only", "panel"}) << false << QStringList()
            << QString() << O::both;
    }
    void valued() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, hasKeep);
        QFETCH(QString, dumpEyes);
        const LaunchOptions options = LaunchOptions::parse(arguments);
        QCOMPARE(options.demoKeep.has_value(), hasKeep);
        // Reading an empty optional would be undefined behaviour, hence the check. Rows without a
        // keep list leave their "keep" column uncompared.
        if (hasKeep)
            QTEST(*options.demoKeep, "keep");
        // An absent path and an empty one look the same here, so no row can tell them apart.
        QCOMPARE(options.dumpEyes.value_or(QString()), dumpEyes);
        QTEST(options.only, "only");
    }
};

SORVANEL_TEST_APPLESS_MAIN(LaunchOptionsTest)
#include "tst_LaunchOptions.moc"
