#include "TestSupport.h"
#include "Tidier.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::exists;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Thursday 3 December 2026, mid-morning in Berlin.
const QTimeZone berlin("Europe/Berlin");

} // namespace

class RunUndoTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir* m_dir = nullptr;
    QString m_desktop;
    QString m_archive;

    TidyOptions options(bool byKind = true) const {
        TidyOptions o;
        o.source = m_desktop;
        o.archiveRoot = m_archive;
        o.sortByKind = byKind;
        return o;
    }

    static QDateTime december3() {
        return QDateTime(QDate(2026, 12, 3), QTime(10, 30), QTimeZone::systemTimeZone());
    }

    QString dayFolder() const {
        return m_archive + QLatin1Char('/') + Tidier::path(december3(), Grouping::day);
    }

private Q_SLOTS:
    void init() {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        m_desktop = m_dir->path() + QStringLiteral("/Desktop");
        m_archive = m_dir->path() + QStringLiteral("/Archive");
        QVERIFY(QDir().mkpath(m_desktop));
    }
    void cleanup() { delete m_dir; }

    void runMovesInNameOrderIntoKindFolders() {
        for (const char* name : {"photo.jpg", "notes.txt", "b.txt"})
            writeFile(m_desktop + QLatin1Char('/') + QLatin1String(name));
        const TidyResult result = Tidier::run(options(), true, december3());
        QCOMPARE(result.folder, dayFolder());
        QCOMPARE(result.root, std::optional<QString>(m_archive));
        QCOMPARE(result.date, december3());
        QVERIFY(result.automatic);
        QVERIFY(result.failures.isEmpty());
        const QList<Move> expected{
            {m_desktop + QStringLiteral("/b.txt"), dayFolder() + QStringLiteral("/Documents/b.txt")},
            {m_desktop + QStringLiteral("/notes.txt"), dayFolder() + QStringLiteral("/Documents/notes.txt")},
            {m_desktop + QStringLiteral("/photo.jpg"), dayFolder() + QStringLiteral("/Images/photo.jpg")},
        };
        QCOMPARE(result.moves, expected);
        for (const Move& move : expected)
            QVERIFY(exists(move.to) && !exists(move.from));
    }

    void nothingToMoveCreatesNothing() {
        const TidyResult result = Tidier::run(options(), false, december3());
        QVERIFY(result.moves.isEmpty() && result.failures.isEmpty());
        QCOMPARE(result.folder, dayFolder());
        QVERIFY(!exists(m_archive));
    }

    void weekGroupingFilesUnderTheMondaysMonth() {
        writeFile(m_desktop + QStringLiteral("/a.txt"));
        TidyOptions o = options(false);
        o.grouping = Grouping::week;
        const QDateTime thursday(QDate(2026, 12, 3), QTime(12, 0), berlin);
        const TidyResult result = Tidier::run(o, false, thursday);
        QCOMPARE(result.folder, m_archive + QStringLiteral("/2026/202611-Nov/2026 Week 49"));
        QVERIFY(exists(result.folder + QStringLiteral("/a.txt")));
    }

    void secondRunSameDayNumbersTheNewcomer() {
        writeFile(m_desktop + QStringLiteral("/notes.txt"), "first");
        Tidier::run(options(), false, december3());
        writeFile(m_desktop + QStringLiteral("/notes.txt"), "second");
        const TidyResult second = Tidier::run(options(), false, december3());
        QCOMPARE(second.moves.size(), 1);
        QCOMPARE(second.moves.first().to, dayFolder() + QStringLiteral("/Documents/notes 2.txt"));
        QCOMPARE(readFile(dayFolder() + QStringLiteral("/Documents/notes.txt")), QByteArray("first"));
        QCOMPARE(readFile(dayFolder() + QStringLiteral("/Documents/notes 2.txt")), QByteArray("second"));
    }

    void uniqueURL_data() {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{} << QStringLiteral("notes.txt") << QStringLiteral("notes.txt");
        QTest::newRow("taken once") << QStringList{QStringLiteral("notes.txt")} << QStringLiteral("notes.txt")
                                    << QStringLiteral("notes 2.txt");
        QTest::newRow("taken twice") << QStringList{QStringLiteral("notes.txt"),
                                                    QStringLiteral("notes 2.txt")}
                                     << QStringLiteral("notes.txt") << QStringLiteral("notes 3.txt");
        QTest::newRow("no extension") << QStringList{QStringLiteral("Project")} << QStringLiteral("Project")
                                      << QStringLiteral("Project 2");
        QTest::newRow("last dot only")
            << QStringList{QStringLiteral("archive.tar.gz")} << QStringLiteral("archive.tar.gz")
            << QStringLiteral("archive.tar 2.gz");
        QTest::newRow("leading dot is no extension")
            << QStringList{QStringLiteral(".profile")} << QStringLiteral(".profile")
            << QStringLiteral(".profile 2");
    }
    void uniqueURL() {
        QFETCH(QStringList, taken);
        QFETCH(QString, wanted);
        QFETCH(QString, expected);
        for (const QString& name : taken)
            writeFile(m_desktop + QLatin1Char('/') + name);
        QCOMPARE(Tidier::uniqueURL(m_desktop + QLatin1Char('/') + wanted),
                 m_desktop + QLatin1Char('/') + expected);
    }

    void uniqueURLCountsADanglingLinkAsTaken() {
        QVERIFY(QFile::link(QStringLiteral("/nonexistent/target"), m_desktop + QStringLiteral("/link")));
        QCOMPARE(Tidier::uniqueURL(m_desktop + QStringLiteral("/link")),
                 m_desktop + QStringLiteral("/link 2"));
    }

    void undoRightAfterRestoresAndCleansUp_data() {
        QTest::addColumn<Grouping>("grouping");
        QTest::addColumn<bool>("byKind");
        QTest::newRow("day, kind folders") << Grouping::day << true;
        QTest::newRow("week") << Grouping::week << false;
        QTest::newRow("month") << Grouping::month << false;
    }
    void undoRightAfterRestoresAndCleansUp() {
        QFETCH(Grouping, grouping);
        QFETCH(bool, byKind);
        writeFile(m_desktop + QStringLiteral("/photo.jpg"), "jpg");
        QDir().mkpath(m_desktop + QStringLiteral("/Project/inner"));
        QVERIFY(QFile::link(QStringLiteral("dangling target"), m_desktop + QStringLiteral("/dangling")));
        TidyOptions o = options(byKind);
        o.grouping = grouping;
        const TidyResult result = Tidier::run(o, false, december3());
        QCOMPARE(result.moves.size(), 3);

        QCOMPARE(Tidier::undo(result), (Tidier::UndoCounts{3, 0}));
        QCOMPARE(readFile(m_desktop + QStringLiteral("/photo.jpg")), QByteArray("jpg"));
        QVERIFY(QFileInfo(m_desktop + QStringLiteral("/Project/inner")).isDir());
        QCOMPARE(QFileInfo(m_desktop + QStringLiteral("/dangling"))
                     .symLinkTarget()
                     .endsWith(QStringLiteral("dangling target")),
                 true);
        QVERIFY2(
            QDir(m_archive).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            "the dated, month and year folders should be gone");
        QVERIFY2(exists(m_archive), "the archive root stays");
    }

    void undoNeverReplacesWhatArrivedSince() {
        writeFile(m_desktop + QStringLiteral("/notes.txt"), "archived");
        const TidyResult result = Tidier::run(options(), false, december3());
        writeFile(m_desktop + QStringLiteral("/notes.txt"), "new");
        QCOMPARE(Tidier::undo(result), (Tidier::UndoCounts{1, 0}));
        QCOMPARE(readFile(m_desktop + QStringLiteral("/notes.txt")), QByteArray("new"));
        QCOMPARE(readFile(m_desktop + QStringLiteral("/notes 2.txt")), QByteArray("archived"));
    }

    void twoTidiesUndoneNewestFirst() {
        writeFile(m_desktop + QStringLiteral("/a.txt"));
        const TidyResult first = Tidier::run(options(false), false, december3());
        writeFile(m_desktop + QStringLiteral("/b.txt"));
        const TidyResult second = Tidier::run(options(false), false, december3());
        QCOMPARE(Tidier::undo(second), (Tidier::UndoCounts{1, 0}));
        QVERIFY2(exists(dayFolder() + QStringLiteral("/a.txt")), "the first tidy's folder stays");
        QCOMPARE(Tidier::undo(first), (Tidier::UndoCounts{1, 0}));
        QVERIFY(!exists(dayFolder()));
    }

    void itemsGoneSinceCountAsFailed() {
        writeFile(m_desktop + QStringLiteral("/a.txt"));
        writeFile(m_desktop + QStringLiteral("/b.txt"));
        const TidyResult result = Tidier::run(options(false), false, december3());
        QVERIFY(QFile::remove(dayFolder() + QStringLiteral("/a.txt")));
        writeFile(dayFolder() + QStringLiteral("/added later.txt"));
        QCOMPARE(Tidier::undo(result), (Tidier::UndoCounts{1, 1}));
        QVERIFY(exists(m_desktop + QStringLiteral("/b.txt")));
        QVERIFY2(exists(dayFolder() + QStringLiteral("/added later.txt")), "what the user added stays");
    }

    void folderWithOnlyViewSettingsIsRemoved() {
        writeFile(m_desktop + QStringLiteral("/a.txt"));
        const TidyResult result = Tidier::run(options(false), false, december3());
        writeFile(dayFolder() + QStringLiteral("/.DS_Store"));
        Tidier::undo(result);
        QVERIFY(!exists(dayFolder()));
    }

    void removeIfEmptyIsNeverRecursive() {
        const QString folder = m_dir->path() + QStringLiteral("/folder");
        writeFile(folder + QStringLiteral("/.hidden"));
        Tidier::removeIfEmpty(folder);
        QVERIFY(exists(folder + QStringLiteral("/.hidden")));
        QDir().mkpath(folder + QStringLiteral("2/sub"));
        Tidier::removeIfEmpty(folder + QStringLiteral("2"));
        QVERIFY(exists(folder + QStringLiteral("2/sub")));
        Tidier::removeIfEmpty(m_dir->path() + QStringLiteral("/missing")); // nothing to do, no failure
    }

    void climbStopsAtTheRootAndNeverLeavesIt() {
        // A hand-edited record whose folder lies outside its root: only the folders that
        // held the moves are cleaned, nothing above them.
        const QString outside = m_dir->path() + QStringLiteral("/Elsewhere/2026/202612-Dec/day");
        writeFile(outside + QStringLiteral("/a.txt"));
        TidyResult result;
        result.date = december3();
        result.folder = outside;
        result.root = m_archive;
        result.moves = {{m_desktop + QStringLiteral("/a.txt"), outside + QStringLiteral("/a.txt")}};
        QCOMPARE(Tidier::undo(result), (Tidier::UndoCounts{1, 0}));
        QVERIFY(!exists(outside));
        QVERIFY2(exists(m_dir->path() + QStringLiteral("/Elsewhere/2026/202612-Dec")),
                 "no climbing outside the root");
    }

    void archiveThatCannotBeCreatedFailsEveryItem() {
        writeFile(m_archive, "a file where the archive should be");
        writeFile(m_desktop + QStringLiteral("/a.txt"));
        writeFile(m_desktop + QStringLiteral("/b.txt"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Sorvanel: could not move a.txt: .+")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Sorvanel: could not move b.txt: .+")));
        const TidyResult result = Tidier::run(options(), false, december3());
        QVERIFY(result.moves.isEmpty());
        QCOMPARE(result.failures, (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
        QVERIFY(exists(m_desktop + QStringLiteral("/a.txt")));
    }

    void awkwardNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("spaces") << QStringLiteral("  my  notes .txt");
        QTest::newRow("non-ASCII") << QStringLiteral("R\u00e9sum\u00e9 \u65e5\u672c.txt");
        QTest::newRow("newline") << QStringLiteral("two\nlines.txt");
        QTest::newRow("leading dash") << QStringLiteral("-rf");
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('n')) + QStringLiteral(".txt");
    }
    void awkwardNames() {
        QFETCH(QString, name);
        writeFile(m_desktop + QLatin1Char('/') + name, "content");
        const TidyResult result = Tidier::run(options(false), false, december3());
        QCOMPARE(result.moves.size(), 1);
        QCOMPARE(lastComponent(result.moves.first().to), name);
        QCOMPARE(Tidier::undo(result), (Tidier::UndoCounts{1, 0}));
        QCOMPARE(readFile(m_desktop + QLatin1Char('/') + name), QByteArray("content"));
    }

    void numberedNameTooLongIsARecordedFailure() {
        const QString name = QString(251, QLatin1Char('n')) + QStringLiteral(".txt");
        writeFile(m_desktop + QLatin1Char('/') + name, "new");
        writeFile(dayFolder() + QLatin1Char('/') + name, "old");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Sorvanel: could not move n+\\.txt: .+")));
        const TidyResult result = Tidier::run(options(false), false, december3());
        QCOMPARE(result.failures, QStringList{name});
        QCOMPARE(readFile(m_desktop + QLatin1Char('/') + name), QByteArray("new"));
        QCOMPARE(readFile(dayFolder() + QLatin1Char('/') + name), QByteArray("old"));
    }

private:
    static QString lastComponent(const QString& path) {
        return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    }
};

QTEST_GUILESS_MAIN(RunUndoTest)
#include "tst_RunUndo.moc"
