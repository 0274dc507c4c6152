// SPDX-License-Identifier: GPL-3.0-or-later
#include "Paths.h"
#include "TestSupport.h"
#include "Tidier.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The user's folder settings (~/.config/user-dirs.dirs) decide where the desktop and the
// documents are; a folder switched off there must never make the home folder the desktop.
class LocationsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;

    void writeUserDirs(const QString& desktop, const QString& documents) {
        TestSupport::writeFile(m_home.path() + QStringLiteral("/.config/user-dirs.dirs"),
                               QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\nXDG_DOCUMENTS_DIR=\"%2\"\n")
                                   .arg(desktop, documents)
                                   .toUtf8());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
    }

    void standardFolders_data() {
        QTest::addColumn<QString>("desktopSetting");
        QTest::addColumn<QString>("documentsSetting");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("documents");
        QTest::newRow("the usual folders")
            << QStringLiteral("$HOME/Desktop") << QStringLiteral("$HOME/Documents")
            << QStringLiteral("Desktop") << QStringLiteral("Documents");
        QTest::newRow("translated folders") << QStringLiteral("$HOME/Bureau") << QStringLiteral("$HOME/Docs")
                                            << QStringLiteral("Bureau") << QStringLiteral("Docs");
        QTest::newRow("switched off: the home folder")
            << QStringLiteral("$HOME/") << QStringLiteral("$HOME") << QStringLiteral("Desktop")
            << QStringLiteral("Documents");
        QTest::newRow("switched off: above home") << QStringLiteral("$HOME/..") << QStringLiteral("/")
                                                  << QStringLiteral("Desktop") << QStringLiteral("Documents");
    }
    void standardFolders() {
        QFETCH(QString, desktopSetting);
        QFETCH(QString, documentsSetting);
        QFETCH(QString, desktop);
        QFETCH(QString, documents);
        writeUserDirs(desktopSetting, documentsSetting);
        const QString home = QDir::cleanPath(m_home.path());
        QCOMPARE(Tidier::desktop(), home + QLatin1Char('/') + desktop);
        QCOMPARE(Tidier::documents(), home + QLatin1Char('/') + documents);
        QCOMPARE(Tidier::defaultArchive(), home + QLatin1Char('/') + documents + QStringLiteral("/Desktop"));
    }

    void desktopLinkedBackToHomeCountsAsNone() {
        const QString home = QDir::cleanPath(m_home.path());
        QFile::remove(home + QStringLiteral("/Linked"));
        QVERIFY(QFile::link(home, home + QStringLiteral("/Linked")));
        writeUserDirs(QStringLiteral("$HOME/Linked"), QStringLiteral("$HOME/Documents"));
        QCOMPARE(Tidier::desktop(), home + QStringLiteral("/Desktop"));
    }

    // ~/Desktop and ~/Documents as links: a link that leads to the home folder, above it or
    // to "/" makes no desktop (or no documents folder, and so no default archive), never
    // one that would sweep the home folder or the system.
    void linkedFallbacks_data() {
        QTest::addColumn<QString>("desktopTarget");   // empty: a real folder
        QTest::addColumn<QString>("documentsTarget"); // empty: a real folder
        QTest::addColumn<bool>("hasDesktop");
        QTest::addColumn<bool>("hasDocuments");
        const QString home = QDir::cleanPath(m_home.path());
        QTest::newRow("real folders") << QString() << QString() << true << true;
        QTest::newRow("desktop links to home") << home << QString() << false << true;
        QTest::newRow("desktop links above home") << Paths::parentOf(home) << QString() << false << true;
        QTest::newRow("desktop links to /") << QStringLiteral("/") << QString() << false << true;
        QTest::newRow("documents link to home") << QString() << home + QStringLiteral("/.") << true << false;
        QTest::newRow("desktop links elsewhere")
            << home + QStringLiteral("/Elsewhere") << QString() << true << true;
    }
    void linkedFallbacks() {
        QFETCH(QString, desktopTarget);
        QFETCH(QString, documentsTarget);
        QFETCH(bool, hasDesktop);
        QFETCH(bool, hasDocuments);
        const QString home = QDir::cleanPath(m_home.path());
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Elsewhere")));
        // The settings switch both folders off, so the fallbacks inside home are used.
        writeUserDirs(QStringLiteral("$HOME/"), QStringLiteral("$HOME/"));
        for (const auto& [name, target] : {std::pair{QStringLiteral("Desktop"), desktopTarget},
                                           std::pair{QStringLiteral("Documents"), documentsTarget}}) {
            const QString path = home + QLatin1Char('/') + name;
            QFile::remove(path);
            QDir(path).removeRecursively();
            QVERIFY(target.isEmpty() ? QDir().mkpath(path) : QFile::link(target, path));
        }
        QCOMPARE(Tidier::desktop(), hasDesktop ? home + QStringLiteral("/Desktop") : QString());
        QCOMPARE(Tidier::documents(), hasDocuments ? home + QStringLiteral("/Documents") : QString());
        QCOMPARE(Tidier::defaultArchive(),
                 hasDocuments ? home + QStringLiteral("/Documents/Desktop") : QString());
    }

    // Where the archive may go: a tidy never runs into an archive that is not a full path,
    // or that is the desktop or holds it, and never lists the archive among the desktop's
    // items, however the two are reached.
    void archivePlaces_data() {
        QTest::addColumn<QString>("archive"); // "$D" the desktop as the tidy sees it, "$R" its real folder
        QTest::addColumn<bool>("usable");
        QTest::newRow("beside the desktop") << QStringLiteral("$R/../Archive") << true;
        QTest::newRow("inside the desktop") << QStringLiteral("$D/Archive") << true;
        QTest::newRow("inside the desktop, by its real path") << QStringLiteral("$R/Kept/Archive") << true;
        QTest::newRow("relative") << QStringLiteral("Archive") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("the desktop") << QStringLiteral("$D") << false;
        QTest::newRow("the desktop, by its real path") << QStringLiteral("$R/") << false;
        QTest::newRow("above the desktop") << QStringLiteral("$R/..") << false;
        QTest::newRow("a link to the desktop") << QStringLiteral("$L") << false;
        QTest::newRow("the root") << QStringLiteral("/") << false;
    }
    void archivePlaces() {
        QFETCH(QString, archive);
        QFETCH(bool, usable);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        // The desktop is reached through a link, as a user's often is.
        const QString real = scratch.filePath(QStringLiteral("Real"));
        const QString desktop = scratch.filePath(QStringLiteral("Desktop"));
        QVERIFY(TestSupport::writeFile(real + QStringLiteral("/a.txt")) &&
                TestSupport::writeFile(real + QStringLiteral("/Kept/b.txt")));
        QVERIFY(QFile::link(real, desktop) && QFile::link(real, scratch.filePath(QStringLiteral("Link"))));
        archive.replace(QStringLiteral("$D"), desktop)
            .replace(QStringLiteral("$R"), real)
            .replace(QStringLiteral("$L"), scratch.filePath(QStringLiteral("Link")));

        TidyOptions options;
        options.source = desktop;
        options.archiveRoot = archive;
        const QStringList listed = Tidier::allItems(options);
        QCOMPARE(Tidier::archiveProblem(desktop, archive).isEmpty(), usable);
        if (!usable)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Sorvanel: could not move ")));
        const TidyResult result = Tidier::run(options, false, QDateTime::currentDateTime());
        QCOMPARE(result.moves.size(), usable ? listed.size() : 0);
        QCOMPARE(result.failures.size(), usable ? 0 : listed.size());
        QVERIFY2(!listed.contains(QStringLiteral("Kept")) || !archive.contains(QStringLiteral("/Kept/")),
                 "the folder holding the archive was listed");
        QVERIFY2(!listed.contains(QStringLiteral("Archive")), "the archive was listed");
        // Nothing outside the desktop moved, and the desktop itself is still there.
        QVERIFY(QFileInfo(desktop).isSymLink() && QFileInfo(real).isDir());
        QCOMPARE(
            QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(),
            archive.contains(QStringLiteral("/../Archive")) && !result.moves.isEmpty() ? 4 : 3);
    }

    void overrideWinsAndIsUsedUnchanged() {
        writeUserDirs(QStringLiteral("$HOME/Desktop"), QStringLiteral("$HOME/Documents"));
        QVERIFY(!Tidier::desktopOverride());
        Tidier::setDesktopOverride(QStringLiteral("/nowhere/demo"));
        QCOMPARE(Tidier::desktop(), QStringLiteral("/nowhere/demo"));
        QVERIFY(!Tidier::canRead(Tidier::desktop()));
    }
};

SORVANEL_TEST_GUILESS_MAIN(LocationsTest)
#include "tst_Locations.moc"
