// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelFixture.h"
#include "TestSupport.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Whatever is found at the names of the last tidy's record and of the tidy journal, the
// model starts, tidies, undoes and ends: nothing there is followed, waited on or read
// without bounds, and what is no file of ours is set aside.
class StateFilesTest : public QObject {
    Q_OBJECT

    // Puts a thing of the given kind at `path`; `target` is where a link leads.
    static bool plant(const QString& kind, const QString& path, const QString& target) {
        const QByteArray where = QFile::encodeName(path);
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        if (kind == QLatin1String("link"))
            return TestSupport::writeFile(target, "precious") && QFile::link(target, path);
        if (kind == QLatin1String("fifo"))
            return ::mkfifo(where.constData(), 0600) == 0;
        if (kind == QLatin1String("zero"))
            return QFile::link(QStringLiteral("/dev/zero"), path);
        if (kind == QLatin1String("folder"))
            return QDir().mkpath(path + QStringLiteral("/inside"));
        if (kind == QLatin1String("huge")) { // sparse: large without taking the disk
            const int fd = ::open(where.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            const bool made = fd >= 0 && ::ftruncate(fd, qint64(600) << 20) == 0;
            if (fd >= 0)
                ::close(fd);
            return made;
        }
        if (kind == QLatin1String("unreadable"))
            return TestSupport::writeFile(path, "{\"date\":") && ::chmod(where.constData(), 0) == 0;
        return false;
    }

private Q_SLOTS:
    void initTestCase() { ModelFixture::initProcess(); }

    void oddFilesNeitherHangNorMislead_data() {
        QTest::addColumn<bool>("journal"); // the journal's name, else the record's
        QTest::addColumn<QString>("kind");
        for (const bool journal : {false, true}) {
            for (const char* kind : {"link", "fifo", "zero", "folder", "huge", "unreadable"})
                QTest::addRow("%s as %s", journal ? "journal" : "record", kind)
                    << journal << QString::fromLatin1(kind);
        }
    }
    void oddFilesNeitherHangNorMislead() {
        QFETCH(bool, journal);
        QFETCH(QString, kind);
        ModelFixture f;
        f.services.journalPath =
            QFileInfo(f.services.recordPath).dir().filePath(QStringLiteral("tidy-journal"));
        QVERIFY(f.store.set(QStringLiteral("archivePath"), f.archive()));
        const QString odd = journal ? f.services.journalPath : f.services.recordPath;
        const QString target = f.dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(plant(kind, odd, target));

        AppModel& model = f.createModel();
        QVERIFY2(!model.tidyState().recovering(), "start-up waited on what it found");
        QVERIFY(!model.tidyState().lastTidy());
        // Set aside (or, unreadable only to others than the superuser, left as it is).
        const bool readableAnyway = kind == QLatin1String("unreadable") && ::getuid() == 0;
        QCOMPARE(TidyRecord::exists(odd), readableAnyway && !journal);

        QVERIFY(TestSupport::writeFile(f.onDesktop(QStringLiteral("notes.txt"))));
        QVERIFY(f.runTidy(false));
        QCOMPARE(model.tidyState().lastTidy()->count, 1);
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(f.services.recordPath).constData(), &st) == 0 &&
                S_ISREG(st.st_mode));
        QVERIFY(f.record());
        if (kind == QLatin1String("link"))
            QCOMPARE(TestSupport::readFile(target), QByteArray("precious"));

        QVERIFY(f.runUndo());
        QVERIFY(QFileInfo::exists(f.onDesktop(QStringLiteral("notes.txt"))));
        QVERIFY(!f.hasRecord());
        // The model ends (as at quit) without waiting on anything: the fixture's end waits
        // for the workers, which would hang here otherwise.
    }

    // A record that was being written when the program was killed is a temporary file
    // beside the record, which the next start removes; the record itself stays.
    void aRecordCutShortInWritingLeavesNothingBehind() {
        ModelFixture f;
        QVERIFY(f.store.set(QStringLiteral("archivePath"), f.archive()));
        const QString folder = QFileInfo(f.services.recordPath).path();
        const QString leftover = folder + QStringLiteral("/.last-tidy.json.new-4242-0");
        QVERIFY(TestSupport::writeFile(leftover, "{\"date\":0,\"folder\":"));
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/unrelated")));
        f.createModel();
        QVERIFY(!QFileInfo::exists(leftover));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/unrelated")));
    }
};

SORVANEL_TEST_GUILESS_MAIN(StateFilesTest)
#include "tst_StateFiles.moc"
