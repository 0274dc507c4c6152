// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoginItem.h"
#include "TestSupport.h"

#include <QtTest>

namespace {

// Reads an Exec= value back the way a desktop does: the file's string escapes first, then
// the quoting of one argument, then the escaped percent signs.
QString programOf(const QString& exec) {
    // Undoes the layers in the reverse order of writing. For the "double quotes" row the file
    // holds two backslashes before each inner quote; this pass leaves one, and the loop over the
    // quoted argument then drops that one too.
    QString value;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is, which also
        // keeps the read of the next character in range.
        if (exec[i] != QLatin1Char('\\') || i + 1 == exec.size()) {
            value += exec[i];
            continue;
        }
        const QChar next = exec[++i];
        value += next == QLatin1Char('s')   ? QChar(u' ')
                 : next == QLatin1Char('n') ? QChar(u'\n')
                 : next == QLatin1Char('t') ? QChar(u'\t')
                 : next == QLatin1Char('r') ? QChar(u'\r')
                                            : next;
    }
    QString argument;
    if (value.startsWith(QLatin1Char('"'))) {
        // The size check catches a value that is one single quote, which both starts and ends with
        // a quote. The bracketed texts returned on bad input cannot equal a program path, so the
        // final comparison fails and prints the reason.
        if (!value.endsWith(QLatin1Char('"')) || value.size() < 2)
            return QStringLiteral("<unterminated quotes>");
        for (qsizetype i = 1; i + 1 < value.size(); ++i) {
            // The last character is the closing quote, so a backslash directly before it is not
            // allowed to consume it. Any other backslash is skipped and the character after it is
            // taken literally, even if it is a quote.
            if (value[i] == QLatin1Char('\\') && i + 2 < value.size())
                ++i;
            else if (value[i] == QLatin1Char('"'))
                return QStringLiteral("<unescaped quote inside quotes>");
            argument += value[i];
        }
    } else {
        if (value.contains(QLatin1Char(' ')))
            return QStringLiteral("<unquoted space>");
        argument = value;
    }
    // Percent signs are doubled with or without quotes, so this step comes after both branches:
    // "/opt/100%%/sorvanel" gives "/opt/100%/sorvanel".
    return argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

} // namespace

// The tests reach LoginItem through the file system alone: XDG_CONFIG_HOME points it at a
// temporary directory, and entryPath() names the file it must read and write there.
class LoginItemTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;

    QString entryPath() const { return m_config->filePath(QStringLiteral("autostart/sorvanel.desktop")); }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no row sees the entry of
    // another. Assigning the new directory destroys the old one, which removes it from disk.
    void init() {
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
    }

    void cleanupTestCase() { qunsetenv("XDG_CONFIG_HOME"); }

    void onAndOff() {
        LoginItem item;
        QCOMPARE(item.entryPath(), entryPath());
        QVERIFY(!item.isEnabled());

        QString error;
        QVERIFY2(item.setEnabled(true, QStringLiteral("/usr/bin/sorvanel"), &error), qPrintable(error));
        QVERIFY(item.isEnabled());
        // The whole file is compared byte for byte, so a change in key order, an added key or a
        // missing final line break fails here.
        QCOMPARE(TestSupport::readFile(entryPath()), QByteArray("[Desktop Entry]\n"
                                                                "Type=Application\n"
                                                                "Name=Sorvanel\n"
                                                                "Exec=/usr/bin/sorvanel\n"
                                                                "Icon=sorvanel\n"
                                                                "Terminal=false\n"
                                                                "X-GNOME-Autostart-enabled=true\n"));

        QVERIFY2(item.setEnabled(false, QString(), &error), qPrintable(error));
        QVERIFY(!item.isEnabled());
        QVERIFY(!TestSupport::exists(entryPath()));
        QVERIFY2(item.setEnabled(false, QString(), &error), "turning off what is off must succeed");
    }

    // The rows show the rule: a file that exists counts as on, even when empty, unless its
    // [Desktop Entry] group has Hidden=true or the GNOME key set to false. The parser must
    // therefore follow group headers and accept spaces around the equals sign.
    void status_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("enabled");
        const QByteArray head = "[Desktop Entry]\nType=Application\nName=Sorvanel\nExec=/usr/bin/sorvanel\n";
        QTest::newRow("plain entry") << head << true;
        QTest::newRow("Hidden=true") << head + "Hidden=true\n" << false;
        QTest::newRow("Hidden=false") << head + "Hidden=false\n" << true;
        QTest::newRow("Hidden = true, spaced") << head + "Hidden = true\n" << false;
        QTest::newRow("Hidden=true in another group") << head + "[Desktop Action x]\nHidden=true\n" << true;
        QTest::newRow("GNOME switch off") << head + "X-GNOME-Autostart-enabled=false\n" << false;
        QTest::newRow("empty file") << QByteArray() << true;
    }

    void status() {
        QFETCH(QByteArray, entry);
        QFETCH(bool, enabled);
        QVERIFY(TestSupport::writeFile(entryPath(), entry));
        QCOMPARE(LoginItem().isEnabled(), enabled);
    }

    // Turning on must rewrite an entry that is already there. Stopping because the file exists
    // would leave Hidden=true in place and the item off.
    void onReplacesAHiddenEntry() {
        QVERIFY(TestSupport::writeFile(entryPath(), "[Desktop Entry]\nHidden=true\n"));
        LoginItem item;
        QVERIFY(item.setEnabled(true, QStringLiteral("/usr/bin/sorvanel")));
        QVERIFY(item.isEnabled());
    }

    void execEscaping_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        const auto row = [](const char* name, const char16_t* program, const char16_t* exec) {
            QTest::newRow(name) << QString::fromUtf16(program) << QString::fromUtf16(exec);
        };
        row("plain", u"/usr/bin/sorvanel", u"/usr/bin/sorvanel");
        row("spaces", u"/opt/My Apps/sorvanel", u"\"/opt/My Apps/sorvanel\"");
        row("double quotes", u"/opt/say \"hi\"/sorvanel", u"\"/opt/say \\\\\"hi\\\\\"/sorvanel\"");
        row("backslash", u"/opt/back\\slash/sorvanel", u"\"/opt/back\\\\\\\\slash/sorvanel\"");
        row("percent", u"/opt/100%/sorvanel", u"/opt/100%%/sorvanel");
        row("percent in quotes", u"/opt/100 %/sorvanel", u"\"/opt/100 %%/sorvanel\"");
        // Inside quotes the dollar sign and the backtick need a backslash, and the file's string
        // escaping doubles it, so two backslashes stand before each in the file.
        row("dollar and backticks", u"/opt/$HOME`x`/sorvanel", u"\"/opt/\\\\$HOME\\\\`x\\\\`/sorvanel\"");
        row("single quote", u"/opt/it's/sorvanel", u"\"/opt/it's/sorvanel\"");
        // A line break is covered by the string escapes alone, so it becomes one backslash and an
        // n, not two backslashes.
        row("line break", u"/opt/a\nb/sorvanel", u"\"/opt/a\\nb/sorvanel\"");
        row("non-ASCII", u"/opt/\u00dcn\u00efc\u00f8d\u00e9 \u6f22/sorvanel",
            u"\"/opt/\u00dcn\u00efc\u00f8d\u00e9 \u6f22/sorvanel\"");
    }

    void execEscaping() {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        LoginItem item;
        QString error;
        QVERIFY2(item.setEnabled(true, program, &error), qPrintable(error));
        const QString text = QString::fromUtf8(TestSupport::readFile(entryPath()));
        // The line breaks on both sides pin the whole line, so a longer value or a key that merely
        // ends in "Exec" does not match.
        const QString line = QStringLiteral("\nExec=") + exec + QLatin1Char('\n');
        QVERIFY2(text.contains(line), qPrintable(text));
        // Checks the table itself: reading the expected text back must give the program, so a
        // wrong expectation cannot agree unnoticed with an equally wrong writer.
        QCOMPARE(programOf(exec), program);
    }

    void failures_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("on");
        QTest::newRow("relative program") << QStringLiteral("sorvanel") << QString() << true;
        QTest::newRow("autostart is a file")
            << QStringLiteral("/usr/bin/sorvanel") << QStringLiteral("autostart") << true;
        // Writing a file called x below the entry's path turns the entry itself into a folder,
        // which can be neither replaced by a file nor removed like one.
        QTest::newRow("entry is a folder, on")
            << QStringLiteral("/usr/bin/sorvanel") << QStringLiteral("autostart/sorvanel.desktop/x") << true;
        QTest::newRow("entry is a folder, off")
            << QString() << QStringLiteral("autostart/sorvanel.desktop/x") << false;
    }

    void failures() {
        QFETCH(QString, program);
        QFETCH(QString, blocker);
        QFETCH(bool, on);
        if (!blocker.isEmpty())
            QVERIFY(TestSupport::writeFile(m_config->filePath(blocker)));
        QString error;
        QVERIFY(!LoginItem().setEnabled(on, program, &error));
        QVERIFY2(!error.isEmpty(), "a failure without a message");
        // In the folder rows something does exist at the entry's path, so isEnabled() must not
        // take bare existence for an enabled entry.
        QVERIFY(!LoginItem().isEnabled());
    }
};

SORVANEL_TEST_GUILESS_MAIN(LoginItemTest)
#include "tst_LoginItem.moc"
