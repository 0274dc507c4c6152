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

    void overrideWinsAndIsUsedUnchanged() {
        writeUserDirs(QStringLiteral("$HOME/Desktop"), QStringLiteral("$HOME/Documents"));
        QVERIFY(!Tidier::desktopOverride());
        Tidier::setDesktopOverride(QStringLiteral("/nowhere/demo"));
        QCOMPARE(Tidier::desktop(), QStringLiteral("/nowhere/demo"));
        QVERIFY(!Tidier::canRead(Tidier::desktop()));
    }
};

QTEST_GUILESS_MAIN(LocationsTest)
#include "tst_Locations.moc"
