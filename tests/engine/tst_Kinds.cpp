// SPDX-License-Identifier: GPL-3.0-or-later
#include "KindTable.h"
#include "TestSupport.h"
#include "Tidier.h"
#include "TypeByName.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// What the test puts on the scratch desktop under the row's name.
enum class Item { file, folder, linkToFolder, danglingLink, desktopLink, desktopApp, pipe, missing };
Q_DECLARE_METATYPE(Item)

class KindsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    bool make(Item item, const QString& path) {
        const QByteArray target = QFile::encodeName(m_dir.path() + QStringLiteral("/target"));
        switch (item) {
        case Item::file:
            return TestSupport::writeFile(path);
        case Item::folder:
            return QDir().mkpath(path);
        case Item::linkToFolder:
            return QDir().mkpath(QString::fromUtf8(target)) &&
                   ::symlink(target.constData(), QFile::encodeName(path)) == 0;
        case Item::danglingLink:
            return ::symlink("/nonexistent/photo.jpg", QFile::encodeName(path)) == 0;
        case Item::desktopLink:
            return TestSupport::writeFile(
                path, "[Desktop Entry]\nName=Site\nType=Link\nURL=https://example.org/\n");
        case Item::desktopApp:
            return TestSupport::writeFile(path, "[Desktop Entry]\nName=Tool\nType=Application\nExec=tool\n");
        case Item::pipe:
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        case Item::missing:
            return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void kind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Item>("item");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, Item item, const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(name) << item << QString::fromUtf8(expected);
        };

        // The fixed results of the archive layout.
        row("Screenshot 2026-12-01 at 10.00.00.png", Item::file, "Screenshots");
        row("photo.jpg", Item::file, "Images");
        row("notes.txt", Item::file, "Documents");
        row("report.pdf", Item::file, "Documents");
        row("archive.zip", Item::file, "Archives");
        row("installer.dmg", Item::file, "Installers");
        row("song.mp3", Item::file, "Audio");
        row("script.py", Item::file, "Code"); // inherits application/x-executable
        row("mystery.xyz", Item::file, "Other");
        row("Project", Item::folder, "Folders");
        row("screenshot 2026.png", Item::file, "Images"); // the prefix is case-sensitive
        row("Screenshot.png", Item::file, "Images");      // no space after the word
        row("untitled", Item::file, "Other");

        // Shortcuts, whatever they point to.
        row("Link to Project", Item::linkToFolder, "Shortcuts");
        row("broken.jpg", Item::danglingLink, "Shortcuts");
        row("Example Site.desktop", Item::desktopLink, "Shortcuts");
        row("Tool.desktop", Item::desktopApp, "Apps");
        row("pipe.desktop", Item::pipe, "Apps"); // never opened, so never blocks

        // The name prefixes win over folders and types.
        row("Screenshot stuff", Item::folder, "Screenshots");
        row("Screen Recording 2026-12-03 at 10.00.00.mov", Item::file, "Screenshots");
        row("Screen Shot 2020-01-01 at 9.00.00.png", Item::file, "Screenshots");
        row("CleanShot 2026-12-03.png", Item::file, "Screenshots");

        // Packages are classified by type, not as folders.
        row("Sorter.app", Item::folder, "Apps");
        row("Plan.pages", Item::folder, "Documents");

        // Inheritance traps of the MIME database.
        row("data.json", Item::file, "Code");         // json inherits text/plain and x-executable
        row("run.sh", Item::file, "Code");            // a script, not an app
        row("letter.docx", Item::file, "Documents");  // inherits application/zip
        row("slides.odp", Item::file, "Documents");   // inherits application/zip
        row("sheet.xlsx", Item::file, "Documents");   // inherits application/zip
        row("table.csv", Item::file, "Documents");    // inherits text/plain
        row("clip.mjpeg", Item::file, "Videos");      // inherits image/jpeg
        row("tone.m4r", Item::file, "Audio");         // inherits video/mp4
        row("backup.tar.gz", Item::file, "Archives"); // inherits application/gzip
        row("drawing.svg", Item::file, "Images");     // inherits text/plain

        row("holiday.mp4", Item::file, "Videos");
        row("tool_1.0_amd64.deb", Item::file, "Installers");
        row("debian.iso", Item::file, "Installers");

        // Types that shared-mime-info 2.4 renamed (or, for Windows programs, gave a parent).
        row("disk.img", Item::file, "Installers");
        row("tool.jar", Item::file, "Archives");
        row("logs.bz2", Item::file, "Archives");
        row("backup.tar.bz2", Item::file, "Archives");
        row("old.tar.bz", Item::file, "Archives");
        row("main.dart", Item::file, "Code");
        row("setup.exe", Item::file, "Other");
        row("PHOTO.JPG", Item::file, "Images");

        // Unreadable properties: nothing is a folder or a link, the name still gives a type.
        row("Gone Project", Item::missing, "Other");
        row("gone.jpg", Item::missing, "Images");
    }

    void kind() {
        QFETCH(QString, name);
        QFETCH(Item, item);
        QFETCH(QString, expected);
        const QString path = m_dir.path() + QStringLiteral("/desktop/") + name;
        QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/desktop")));
        QVERIFY2(make(item, path), qPrintable(path));
        QCOMPARE(Tidier::kind(path), expected);
        // A run takes what its listing said the item is rather than reading it again.
        TidyOptions options;
        options.source = m_dir.path() + QStringLiteral("/desktop");
        options.archiveRoot = m_dir.path() + QStringLiteral("/archive");
        for (const Tidier::Candidate& candidate :
             Tidier::candidateEntries(options, QDateTime::currentDateTime())) {
            if (candidate.path == path)
                QCOMPARE(Tidier::kind(candidate.path, candidate.type), expected);
        }
    }

    // Answers are remembered by the parts of a name the database looks at: names that
    // share those parts but differ elsewhere, or in case where the database heeds it,
    // must each still get the database's own answer, whichever came first.
    void typeByNameAgreesWithTheDatabase() {
        const QStringList names = {
            QStringLiteral("README"),         QStringLiteral("README 2"),
            QStringLiteral("readme.md"),      QStringLiteral("README.md"),
            QStringLiteral("README.txt"),     QStringLiteral("ReadMe.txt"),
            QStringLiteral("Makefile"),       QStringLiteral("makefile"),
            QStringLiteral("Makefile.am"),    QStringLiteral("makefile.am"),
            QStringLiteral("GNUmakefile"),    QStringLiteral("gnumakefile"),
            QStringLiteral("core"),           QStringLiteral("CORE"),
            QStringLiteral("core.txt"),       QStringLiteral("COPYING"),
            QStringLiteral("copying"),        QStringLiteral("CMakeLists.txt"),
            QStringLiteral("cmakelists.txt"), QStringLiteral("notes.txt"),
            QStringLiteral("notes.txt~"),     QStringLiteral("notes~"),
            QStringLiteral("old%"),           QStringLiteral("file,v"),
            QStringLiteral("libfoo.so.1"),    QStringLiteral("libfoo.so.1.2"),
            QStringLiteral("libfoo.so"),      QStringLiteral("ls.1"),
            QStringLiteral("ls.1.gz"),        QStringLiteral("movie.anim1"),
            QStringLiteral("movie.animj"),    QStringLiteral("001.vdr"),
            QStringLiteral("1a1.vdr"),        QStringLiteral("photo.JPG"),
            QStringLiteral("photo.jpg"),      QStringLiteral("archive.tar.gz"),
            QStringLiteral("x.tar.gz"),       QStringLiteral("SConscript.py"),
            QStringLiteral("Invoice 2.pdf"),  QStringLiteral("no suffix"),
            QStringLiteral("[x].txt"),        QStringLiteral("é.txt"),
            QStringLiteral("winmail.dat"),    QStringLiteral("WINMAIL.DAT"),
        };
        const QMimeDatabase database;
        const auto expected = [&database](const QString& name) {
            const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
            return type.isValid() && !type.isDefault() ? type.name() : QString();
        };
        const auto answer = [](const QString& name) {
            const std::optional<QMimeType> type = TypeByName::lookup(name);
            return type ? type->name() : QString();
        };
        for (int round = 0; round < 2; ++round) {
            for (qsizetype i = 0; i < names.size(); ++i) {
                const QString& name = round == 0 ? names[i] : names[names.size() - 1 - i];
                QCOMPARE(answer(name), expected(name));
            }
        }
    }

    // A misspelt or renamed type in the table would silently never match. The database
    // calls a type by one of its rule's names: the current one, or the one before 2.4.
    void tableNamesKnownTypes() {
        const QMimeDatabase database;
        const auto known = [&database](QLatin1String type) {
            return !type.isEmpty() && database.mimeTypeForName(QString(type)).name() == type;
        };
        for (const KindTable::Rule& rule : KindTable::rules()) {
            if (rule.type.endsWith(QLatin1Char('*')))
                continue;
            QVERIFY2(known(rule.type) || known(rule.formerly),
                     qPrintable(QString(rule.type) + QStringLiteral(" unknown")));
        }
    }

    // Both names of a renamed type, whichever the installed database uses: Debian 12's
    // shared-mime-info 2.2 and Debian 13's 2.4 report these names and ancestors.
    void renamedTypes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("ancestors");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* type, QStringList ancestors, const char* expected) {
            QTest::newRow(name) << QString::fromLatin1(type) << ancestors << QString::fromLatin1(expected);
        };
        const QStringList zip{QStringLiteral("application/zip")};
        const QStringList text{QStringLiteral("text/plain")};
        const QString executable = QStringLiteral("application/x-executable");

        row(".img, 2.2", "application/x-raw-disk-image", {}, "Installers");
        row(".img, 2.4", "application/vnd.efi.img", {}, "Installers");
        row(".iso, 2.2", "application/x-cd-image", {QStringLiteral("application/x-raw-disk-image")},
            "Installers");
        row(".iso, 2.4", "application/vnd.efi.iso", {QStringLiteral("application/vnd.efi.img")},
            "Installers");
        row(".jar, 2.2", "application/x-java-archive", zip, "Archives");
        row(".jar, 2.4", "application/java-archive", zip, "Archives");
        row(".bz2, 2.2", "application/x-bzip", {}, "Archives");
        row(".bz2, 2.4", "application/x-bzip2", {}, "Archives");
        row(".bz, 2.4", "application/x-bzip1", {}, "Archives");
        row(".tar.bz2, 2.2", "application/x-bzip-compressed-tar", {QStringLiteral("application/x-bzip")},
            "Archives");
        row(".tar.bz2, 2.4", "application/x-bzip2-compressed-tar", {QStringLiteral("application/x-bzip2")},
            "Archives");
        row(".tar.bz, 2.4", "application/x-bzip1-compressed-tar", {QStringLiteral("application/x-bzip1")},
            "Archives");
        row(".dart, 2.2", "text/x-dart", text, "Code");
        row(".dart, 2.4", "application/vnd.dart", text, "Code");
        row(".exe, 2.2", "application/x-ms-dos-executable", {}, "Other");
        row(".exe, 2.4", "application/x-msdownload", {executable}, "Other");
        row(".efi, 2.4", "application/vnd.microsoft.portable-executable",
            {QStringLiteral("application/x-msdownload"), executable}, "Other");
        // The former name counts like the current one, not more: alike but different names do not.
        row("a name that merely starts alike", "application/x-bzip-other", {}, "");
        row("a script still", "text/x-python3", QStringList{executable} + text, "Code");
    }

    void renamedTypes() {
        QFETCH(QString, type);
        QFETCH(QStringList, ancestors);
        QFETCH(QString, expected);
        QCOMPARE(KindTable::kindOf(type, ancestors), expected);
    }
};

SORVANEL_TEST_GUILESS_MAIN(KindsTest)
#include "tst_Kinds.moc"
