// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemInfo.h"
#include "TestSupport.h"
#include "Tidier.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

using TestSupport::writeFile;

// Checks which entries of a scratch desktop Tidier::candidates() offers for moving, which ones
// Tidier::allItems() reports, and in what order both come. QtTest calls init() before every test
// function and data row, and it rebuilds an empty desktop inside one temporary directory that the
// whole class shares. Tests that list take options(), adjust the fields they are about, and mostly
// compare names relative to the desktop with an exact list, so a wrong order fails just like a
// wrong member.
class ListingTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Set by init() and without a trailing slash, so paths below it are built by adding "/" first.
    QString m_desktop;

    // Puts the archive beside the desktop, not inside it, so that leaving out the archive plays no
    // part unless a test changes archiveRoot.
    TidyOptions options() const {
        TidyOptions o;
        o.source = m_desktop;
        o.archiveRoot = m_dir.path() + QStringLiteral("/Archive");
        return o;
    }

    // Keeps the order candidates() returned, so comparisons also check sorting. A test about age
    // passes its own now instead of changing file times.
    QStringList candidateNames(const TidyOptions& o,
                               const QDateTime& now = QDateTime::currentDateTime()) const {
        QStringList names;
        // A path outside the desktop stays whole, so that the comparison shows it.
        for (const QString& path : Tidier::candidates(o, now))
            names << (path.startsWith(m_desktop + QLatin1Char('/')) ? path.mid(m_desktop.size() + 1) : path);
        return names;
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_desktop = m_dir.path() + QStringLiteral("/Desktop");
        // Leftovers of the previous row must go, or they would show up in the next exact
        // comparison. On the first run there is nothing to remove, so the results are not checked;
        // the mkpath below is.
        QDir(m_desktop).removeRecursively();
        QDir(m_dir.path() + QStringLiteral("/Archive")).removeRecursively();
        QVERIFY(QDir().mkpath(m_desktop));
    }

    void keepListIsTrimmedAndCaseInsensitive_data() {
        QTest::addColumn<QStringList>("keep");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("blanks and case")
            << QStringList{QStringLiteral("  Keep Me.TXT\t")} << QStringList{QStringLiteral("other.txt")};
        // These entries trim down to nothing, and an empty entry must not match any file, so both
        // files are listed.
        QTest::newRow("only blanks keep nothing")
            << QStringList{QStringLiteral("   "), QStringLiteral("\t"), QString()}
            << QStringList{QStringLiteral("keep me.txt"), QStringLiteral("other.txt")};
        // A line break can be part of a file name, so this entry names a different file and keeps
        // neither.
        QTest::newRow("line breaks are not trimmed")
            << QStringList{QStringLiteral("keep me.txt\n")}
            << QStringList{QStringLiteral("keep me.txt"), QStringLiteral("other.txt")};
    }
    void keepListIsTrimmedAndCaseInsensitive() {
        QFETCH(QStringList, keep);
        QFETCH(QStringList, expected);
        writeFile(m_desktop + QStringLiteral("/keep me.txt"));
        writeFile(m_desktop + QStringLiteral("/other.txt"));
        TidyOptions o = options();
        o.keep = keep;
        QCOMPARE(candidateNames(o), expected);
    }

    void keepListMatchesCanonicallyEquivalentNames() {
        // A name written with a combining accent is the same name as the precomposed one.
        writeFile(m_desktop + QStringLiteral("/Cafe\u0301.txt"));
        TidyOptions o = options();
        // The entry differs in case as well as in how the accent is written, so it matches only if
        // both differences are ignored.
        o.keep = {QStringLiteral("caf\u00e9.TXT")};
        QCOMPARE(candidateNames(o), QStringList());
    }

    void hiddenAndLocalizedItemsAreNeverListed() {
        writeFile(m_desktop + QStringLiteral("/.hidden"));
        QDir().mkpath(m_desktop + QStringLiteral("/Screenshot.localized"));
        // Here ".localized" stands in the middle of the name, not at its end, so the file is
        // listed.
        writeFile(m_desktop + QStringLiteral("/note.localized.txt"));
        QCOMPARE(candidateNames(options()), QStringList{QStringLiteral("note.localized.txt")});
        QCOMPARE(Tidier::allItems(options()), QStringList{QStringLiteral("note.localized.txt")});
    }

    void theArchiveIsNeverListed_data() {
        QTest::addColumn<QString>("archiveBelowDesktop");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("archive on the desktop")
            << QStringLiteral("Archive") << QStringList{QStringLiteral("Work")};
        // Moving Work would carry the archive along with it, so the whole top-level folder is left
        // out. The folder called Archive is then an ordinary one and is listed: the name alone
        // does not decide.
        QTest::newRow("archive two levels inside a desktop folder")
            << QStringLiteral("Work/a/b") << QStringList{QStringLiteral("Archive")};
        // This path resolves to Archive. Comparing the raw text would wrongly leave out Work, the
        // first folder it mentions.
        QTest::newRow("archive spelled with dots")
            << QStringLiteral("Work/../Archive/.") << QStringList{QStringLiteral("Work")};
    }
    void theArchiveIsNeverListed() {
        QFETCH(QString, archiveBelowDesktop);
        QFETCH(QStringList, expected);
        QDir().mkpath(m_desktop + QStringLiteral("/Archive"));
        QDir().mkpath(m_desktop + QStringLiteral("/Work/a/b"));
        TidyOptions o = options();
        o.archiveRoot = m_desktop + QLatin1Char('/') + archiveBelowDesktop;
        QCOMPARE(candidateNames(o), expected);
        QCOMPARE(Tidier::allItems(o), expected);
    }

    void leaveFoldersKeepsPlainFoldersButMovesPackages() {
        QDir().mkpath(m_desktop + QStringLiteral("/Project"));
        QDir().mkpath(m_desktop + QStringLiteral("/Tool.app"));
        writeFile(m_desktop + QStringLiteral("/file.txt"));
        // A link to a folder is not a plain folder, so it is still listed when folders stay.
        QVERIFY(QFile::link(m_desktop + QStringLiteral("/Project"),
                            m_desktop + QStringLiteral("/link to project")));
        TidyOptions o = options();
        o.leaveFolders = true;
        QCOMPARE(candidateNames(o),
                 (QStringList{QStringLiteral("file.txt"), QStringLiteral("link to project"),
                              QStringLiteral("Tool.app")}));
        o.leaveFolders = false;
        // Project now joins the other three.
        QCOMPARE(candidateNames(o).size(), 4);
    }

    void minimumAge_data() {
        QTest::addColumn<int>("minAgeDays");
        QTest::addColumn<qint64>("msAfterArrival");
        QTest::addColumn<bool>("moves");
        QTest::newRow("23 hours old, one day asked") << 1 << qint64(23 * 3600 * 1000) << false;
        // One millisecond past the full day, so the row does not hang on how the exact limit is
        // treated.
        QTest::newRow("24 hours old, one day asked") << 1 << qint64(24 * 3600 * 1000 + 1) << true;
        QTest::newRow("just arrived, no limit") << 0 << qint64(0) << true;
        QTest::newRow("just arrived, negative limit") << -5 << qint64(0) << true;
        // Catches arithmetic that would overflow when this value is negated or multiplied.
        QTest::newRow("most negative limit") << INT_MIN << qint64(0) << true;
        // This many days is about 1.86e17 milliseconds, far beyond 32 bits; a wrapped product
        // could let the file through.
        QTest::newRow("largest limit keeps everything") << INT_MAX << qint64(24 * 3600 * 1000) << false;
    }
    void minimumAge() {
        QFETCH(int, minAgeDays);
        QFETCH(qint64, msAfterArrival);
        QFETCH(bool, moves);
        const QString file = m_desktop + QStringLiteral("/new.txt");
        writeFile(file);
        // The inode change time is the arrival; measure from it to the millisecond above.
        const FileTime added = *ItemInfo::read(file).added;
        // Rounds up to whole milliseconds: 1,200,001 ns gives 2 ms. Rounding down could put now
        // before the arrival in the rows that add nothing.
        const qint64 arrivalMs = added.seconds * 1000 + (added.nanoseconds + 999999) / 1000000;
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(arrivalMs + msAfterArrival);
        TidyOptions o = options();
        o.minAgeDays = minAgeDays;
        QCOMPARE(candidateNames(o, now).size(), moves ? 1 : 0);
    }

    void nameOrder_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        // Character by character, file10 would come before file9, because "1" sorts before "9".
        QTest::newRow("digit runs by value")
            << QStringList{QStringLiteral("file10.txt"), QStringLiteral("file9.txt"),
                           QStringLiteral("file1.txt")}
            << QStringList{QStringLiteral("file1.txt"), QStringLiteral("file9.txt"),
                           QStringLiteral("file10.txt")};
        QTest::newRow("case does not count")
            << QStringList{QStringLiteral("banana"), QStringLiteral("Apple"), QStringLiteral("cherry")}
            << QStringList{QStringLiteral("Apple"), QStringLiteral("banana"), QStringLiteral("cherry")};
        // é counts as e, so the third letter decides: "o" before "r". By code point, é would land
        // after z.
        QTest::newRow("accents sort with their letter")
            << QStringList{QStringLiteral("zebra"), QStringLiteral("\u00e9cole"), QStringLiteral("ecrit")}
            << QStringList{QStringLiteral("\u00e9cole"), QStringLiteral("ecrit"), QStringLiteral("zebra")};
        // The sort must be stable: A came before a, and b before B, in the input.
        QTest::newRow("equal names keep their order")
            << QStringList{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("B")}
            << QStringList{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("b"),
                           QStringLiteral("B")};
        // 007 counts as 7 and so precedes 8. The long number exceeds a 64-bit integer, so digit
        // runs cannot simply be converted to one.
        QTest::newRow("leading zeros and long numbers")
            << QStringList{QStringLiteral("x 100000000000000000000"), QStringLiteral("x 007"),
                           QStringLiteral("x 8")}
            << QStringList{QStringLiteral("x 007"), QStringLiteral("x 8"),
                           QStringLiteral("x 100000000000000000000")};
    }
    void nameOrder() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        Tidier::sortByName(names);
        QCOMPARE(names, expected);
    }

    void candidatesComeInNameOrder() {
        // Created out of order and with mixed case, so that neither creation order nor plain
        // character order gives the expected list.
        for (const char* name : {"file10.txt", "File2.txt", "file1.txt"})
            writeFile(m_desktop + QLatin1Char('/') + QLatin1String(name));
        const QStringList expected{QStringLiteral("file1.txt"), QStringLiteral("File2.txt"),
                                   QStringLiteral("file10.txt")};
        QCOMPARE(candidateNames(options()), expected);
        QCOMPARE(Tidier::allItems(options()), expected);
    }

    void unreadableDesktopListsNothing() {
        TidyOptions o = options();
        o.source = m_dir.path() + QStringLiteral("/missing");
        QVERIFY(Tidier::candidates(o, QDateTime::currentDateTime()).isEmpty());
        QVERIFY(Tidier::allItems(o).isEmpty());
        // A missing desktop lists the same as an empty one; canRead() is what tells them apart.
        QVERIFY(!Tidier::canRead(o.source));
        QVERIFY(Tidier::canRead(m_desktop));
    }

    void allItemsIgnoresKeepFoldersAndAge() {
        writeFile(m_desktop + QStringLiteral("/kept.txt"));
        QDir().mkpath(m_desktop + QStringLiteral("/Folder"));
        TidyOptions o = options();
        // Each of these settings would hold something back from candidates(): the keep list
        // kept.txt, leaveFolders the folder, and the 30 days both, as they are new. allItems()
        // must still return the two.
        o.keep = {QStringLiteral("kept.txt")};
        o.leaveFolders = true;
        o.minAgeDays = 30;
        QCOMPARE(Tidier::allItems(o), (QStringList{QStringLiteral("Folder"), QStringLiteral("kept.txt")}));
    }
};

SORVANEL_TEST_GUILESS_MAIN(ListingTest)
#include "tst_Listing.moc"
