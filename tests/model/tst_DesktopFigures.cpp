// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderChooser.h"
#include "ModelFixture.h"
#include "RefreshOrder.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>

namespace {

// Checks what the model reports about the desktop (its items, the number to tidy, the kept ones
// and whether it can be read) against real files in a temporary folder, along with the settings
// and desktop actions around it. Tests write files and then either count through refreshed() or
// start the model and wait for its watch to notice. The chooser here replaces the folder dialog:
// it returns a preset answer and records what it was asked. The desktop path is shared by the
// whole process, so a test that points it elsewhere puts it back through a scope guard.
class FakeChooser final : public FolderChooser {
public:
    std::optional<QString> chooseFolder(const QString& startFolder, const QString& message,
                                        const QString& confirmButton) override {
        asked.append({startFolder, message, confirmButton});
        return answer;
    }
    // Left empty, it stands for a dialog the user cancelled.
    std::optional<QString> answer;
    QList<QStringList> asked;
};

// One visible name in two Unicode spellings: the first has é as a single code point, the second
// has e followed by a combining accent. They are 8 and 9 UTF-16 units long, so a plain QString
// comparison finds them different.
const QString cafeComposed = QStringLiteral("Caf\u00e9.txt");
const QString cafeDecomposed = QStringLiteral("Cafe\u0301.txt");

} // namespace

class TestDesktopFigures : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelFixture> f;

    // Valid between init() and cleanup(), while the fixture exists.
    AppModel& model() { return *f->model; }

    // Counts the desktop now and waits for the figures.
    bool refreshed() {
        // The count runs in the background and its result is delivered as a posted event, so the
        // old figures stand until settle() returns. The result is false when the work did not
        // finish, and callers have to check it.
        model().refreshDesktop();
        return f->settle();
    }

private Q_SLOTS:
    void initTestCase() { ModelFixture::initProcess(); }

    void init() {
        // Any warning fails the test unless it is announced with ignoreMessage() first.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        f = std::make_unique<ModelFixture>();
        // Stored before the model is created, so the model starts with an archive inside the
        // temporary folder.
        QVERIFY(f->store.set(QStringLiteral("archivePath"), f->archive()));
        f->createModel();
    }

    // The fixture waits for background counts as it is destroyed, so none of them can run into the
    // next test's desktop.
    void cleanup() { f.reset(); }

    void watchFollowsTheDesktop() {
        model().start();
        QVERIFY(f->settle()); // the watch is attached and the first count is in
        QCOMPARE(model().desktop().count(), 0);

        // No refresh is asked for here or after the removal below; the watch alone has to bring
        // the new figures.
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("saved.pdf"))));
        QTRY_COMPARE_WITH_TIMEOUT(model().desktop().count(), 1, 30000);
        QCOMPARE(model().desktop().items(), QStringList{QStringLiteral("saved.pdf")});

        QVERIFY(QFile::remove(f->onDesktop(QStringLiteral("saved.pdf"))));
        QTRY_COMPARE_WITH_TIMEOUT(model().desktop().count(), 0, 30000);
        QCOMPARE(model().desktop().items(), QStringList());
    }

    // The desktop is its path: a desktop deleted or moved away and made again, or made only
    // after the start, is counted again as soon as it is there.
    void watchFollowsTheDesktopBack_data() {
        QTest::addColumn<QString>("loss");
        QTest::newRow("deleted") << QStringLiteral("deleted");
        QTest::newRow("moved away") << QStringLiteral("moved");
        QTest::newRow("missing at the start") << QStringLiteral("missing");
    }
    void watchFollowsTheDesktopBack() {
        QFETCH(QString, loss);
        const QString desktop = ModelFixture::desktopFolder();
        const QString moved = f->dir.filePath(QStringLiteral("Moved Desktop"));
        // This file makes the first count 1, so the rows that lose the desktop later can tell that
        // it was counted before it went.
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("old.txt"))));
        // Removed before start(), so there is no folder to watch when the model begins.
        if (loss == QLatin1String("missing"))
            QVERIFY(QDir(desktop).removeRecursively());
        model().start();
        QVERIFY(f->settle());
        if (loss == QLatin1String("deleted")) {
            QTRY_COMPARE_WITH_TIMEOUT(model().desktop().count(), 1, 30000);
            QVERIFY(QDir(desktop).removeRecursively());
        } else if (loss == QLatin1String("moved")) {
            QTRY_COMPARE_WITH_TIMEOUT(model().desktop().count(), 1, 30000);
            QVERIFY(QDir().rename(desktop, moved));
        }
        // The loss has to be seen before the desktop is made again; a folder replaced too quickly
        // could hide whether it was ever reported.
        QTRY_VERIFY_WITH_TIMEOUT(!model().desktop().access(), 30000); // the loss itself is reported

        // Writing the file also creates the missing desktop folder.
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("a.txt"))));
        QTRY_COMPARE_WITH_TIMEOUT(model().desktop().items(), QStringList{QStringLiteral("a.txt")}, 30000);
        QVERIFY(model().desktop().access());
        // The second file shows that the new folder itself is being watched, and not just that its
        // return was noticed.
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("b.txt"))));
        QTRY_COMPARE_WITH_TIMEOUT(model().desktop().count(), 2, 30000);
        if (loss == QLatin1String("moved")) {
            // What happens in the folder that left is not the desktop's.
            QVERIFY(TestSupport::writeFile(moved + QStringLiteral("/c.txt")));
            // Removing b.txt causes a count that can be waited for. Checking right after c.txt was
            // written would prove little, because a wrong reaction to it might not have arrived
            // yet.
            QVERIFY(QFile::remove(f->onDesktop(QStringLiteral("b.txt"))));
            QTRY_COMPARE_WITH_TIMEOUT(model().desktop().count(), 1, 30000);
            QCOMPARE(model().desktop().items(), QStringList{QStringLiteral("a.txt")});
        }
    }

    void newItemsAreListedButNotCounted_data() {
        // With no limit the new file counts at once; with a limit of one day it is too young and
        // the count is 0. It is listed in both cases.
        QTest::addColumn<int>("minAgeDays");
        QTest::addColumn<int>("count");
        QTest::newRow("no age limit") << 0 << 1;
        QTest::newRow("one day") << 1 << 0;
    }

    void newItemsAreListedButNotCounted() {
        QFETCH(int, minAgeDays);
        QFETCH(int, count);
        // The file gets its timestamps from the real system clock, so the fake clock is set to the
        // same time. At the fixture's fixed date the file's age would depend on the day the test
        // is run.
        f->clock.set(QDateTime::currentDateTime());
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("new.txt"))));
        model().settings().setMinAgeDays(minAgeDays);
        model().refreshDesktop(); // the default of no age limit is no change
        QVERIFY(f->settle());
        QCOMPARE(model().desktop().items(), QStringList{QStringLiteral("new.txt")});
        QCOMPARE(model().desktop().count(), count);
    }

    void keepingTwiceKeepsOnce() {
        model().setKept(QStringLiteral("Report.pdf"), true);
        // Attached after the first call, so it records just what the second one announces, which
        // has to be nothing.
        QSignalSpy announced(&model().settings(), &Settings::written);
        model().setKept(QStringLiteral("Report.pdf"), true);
        QCOMPARE(announced.size(), 0);
        QCOMPARE(model().settings().keepNames(), QStringList{QStringLiteral("Report.pdf")});
        QCOMPARE(f->store.stringList(QStringLiteral("keepNames")), QStringList{QStringLiteral("Report.pdf")});
    }

    // Written, but no change: the desktop is not listed again for it.
    void unkeepingAnAbsentNameStillWrites() {
        model().setKept(QStringLiteral("Report.pdf"), true);
        // Lets the refresh caused by the first call finish before notes.txt exists; otherwise that
        // refresh could list the file and spoil the last check.
        QVERIFY(f->settle());
        // Removed behind the model's back, so that finding the key again proves a write.
        // fileHasKey() reads the file itself, since the store could also answer from its defaults.
        QVERIFY(f->store.remove(QStringLiteral("keepNames")));
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("notes.txt"))));
        QSignalSpy announced(&model().settings(), &Settings::written);

        model().setKept(QStringLiteral("Other.txt"), false);
        QVERIFY(f->fileHasKey(QStringLiteral("keepNames")));
        QCOMPARE(model().settings().keepNames(), QStringList{QStringLiteral("Report.pdf")});
        QVERIFY(f->settle());
        QCOMPARE(announced.size(), 0);
        // The model was not started, so no watch picks up notes.txt. A count of 0 therefore shows
        // that the call did not list the desktop again; a new listing would give 1.
        QCOMPARE(model().desktop().count(), 0);
    }

    void equivalentSpellingsAreOneName() {
        // If both literals ever became the same string, the rest of the test would pass without
        // testing anything.
        QVERIFY(cafeComposed != cafeDecomposed);
        model().setKept(cafeComposed, true);
        model().setKept(cafeDecomposed, true);
        // The spelling kept first stays, and the second one is recognised as a duplicate.
        QCOMPARE(model().settings().keepNames(), QStringList{cafeComposed});

        QVERIFY(TestSupport::writeFile(f->onDesktop(cafeDecomposed)));
        QVERIFY(refreshed());
        // The item keeps the spelling it has on disk, yet it matches the kept name in the other
        // spelling: one kept, none to tidy.
        QCOMPARE(model().desktop().items(), QStringList{cafeDecomposed});
        QCOMPARE(model().keptOnDesktop(), 1);
        QCOMPARE(model().desktop().count(), 0);

        // Removal matches across spellings too; the name is stored composed and is taken out by
        // its decomposed form.
        model().setKept(cafeDecomposed, false);
        QCOMPARE(model().settings().keepNames(), QStringList());
    }

    void keepingAnItemMovesItBetweenTheFigures() {
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("a.txt"))));
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("b.txt"))));
        model().setKept(QStringLiteral("elsewhere.txt"), true);
        QVERIFY(refreshed());
        QCOMPARE(model().desktop().count(), 2);
        QCOMPARE(model().keptOnDesktop(), 0); // names not on the desktop do not count

        model().setKept(QStringLiteral("a.txt"), true);
        // setKept() starts the refresh itself, so waiting is enough. The two files are now split 1
        // and 1, where before they were 2 and 0.
        QVERIFY(f->settle());
        QCOMPARE(model().desktop().count(), 1);
        QCOMPARE(model().keptOnDesktop(), 1);
    }

    void unreadableDesktop() {
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("a.txt"))));
        // A good count comes first, so the empty figures below are a real change and not just the
        // starting values.
        QVERIFY(refreshed());
        QCOMPARE(model().desktop().count(), 1);

        // Created before the path is changed, so the override is restored even if a check fails
        // and returns early.
        const auto pointBack = qScopeGuard([] { Tidier::setDesktopOverride(ModelFixture::desktopFolder()); });
        Tidier::setDesktopOverride(f->dir.filePath(QStringLiteral("missing")));
        // The refresh still completes when the folder cannot be read. It reports no access and
        // clears the earlier items and count instead of leaving them in place.
        QVERIFY(refreshed());
        QVERIFY(!model().desktop().access());
        QCOMPARE(model().desktop().items(), QStringList());
        QCOMPARE(model().desktop().count(), 0);
    }

    void chooseArchiveFolder_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        // The folder Kept and a.txt make 2. Once Kept is the archive it is no longer something to
        // tidy, which leaves 1.
        QTest::addColumn<int>("count");
        QTest::newRow("cancelled") << std::optional<QString>() << 2;
        QTest::newRow("a folder on the desktop")
            << std::optional(ModelFixture::desktopFolder() + QStringLiteral("/Kept")) << 1;
    }

    void chooseArchiveFolder() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(int, count);
        QVERIFY(QDir().mkpath(f->onDesktop(QStringLiteral("Kept"))));
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("a.txt"))));
        QVERIFY(refreshed());
        QCOMPARE(model().desktop().count(), 2);
        // The whole file is compared, so a cancelled dialog may not write any key, not even an
        // unchanged archive path.
        const QByteArray storeBefore = TestSupport::readFile(f->store.path());

        FakeChooser chooser;
        chooser.answer = answer;
        model().setFolderChooser(&chooser);
        model().chooseArchiveFolder();
        // The dialog starts in the folder that contains the current archive, not in the archive
        // itself, which does not exist yet.
        const QStringList asked{
            f->dir.path(),
            QStringLiteral("Choose where Sorvanel puts the things it clears off your desktop."),
            QStringLiteral("Use Folder")};
        QCOMPARE(chooser.asked, QList<QStringList>{asked});
        QCOMPARE(model().settings().archivePath(), answer.value_or(f->archive()));
        if (answer)
            QCOMPARE(f->store.string(QStringLiteral("archivePath")), answer);
        else
            QCOMPARE(TestSupport::readFile(f->store.path()), storeBefore);
        // A new archive path starts a refresh by itself. After a cancel there is nothing to wait
        // for and the earlier count stands.
        QVERIFY(f->settle());
        QCOMPARE(model().desktop().count(), count);
    }

    // Refreshes are numbered as they start; a result is applied only when newer than every
    // one applied before it.
    void refreshOrder_data() {
        // The values in the finished column are start numbers counted from 1. In "middle finishes
        // last", 1 and then 3 are applied and 2 is refused, because 3 is newer and already in
        // place.
        QTest::addColumn<int>("started");
        QTest::addColumn<QList<int>>("finished");
        QTest::addColumn<QList<bool>>("applied");
        QTest::newRow("in order") << 2 << QList<int>{1, 2} << QList<bool>{true, true};
        QTest::newRow("older finishes last") << 2 << QList<int>{2, 1} << QList<bool>{true, false};
        QTest::newRow("middle finishes last") << 3 << QList<int>{1, 3, 2} << QList<bool>{true, true, false};
        QTest::newRow("newest first") << 3 << QList<int>{3, 1, 2} << QList<bool>{true, false, false};
    }

    void refreshOrder() {
        QFETCH(int, started);
        QFETCH(QList<int>, finished);
        QFETCH(QList<bool>, applied);
        RefreshOrder order;
        QList<quint64> numbers;
        // All numbers are drawn before any result is offered, as with refreshes that overlap.
        for (int i = 0; i < started; ++i)
            numbers.append(order.next());
        QList<bool> accepted;
        for (int which : finished)
            accepted.append(order.accept(numbers.at(which - 1)));
        QCOMPARE(accepted, applied);
    }

    void launchAtLogin() {
        QSignalSpy announced(&model(), &AppModel::launchAtLoginChanged);
        model().setLaunchAtLogin(true);
        QVERIFY(model().launchAtLogin());
        QCOMPARE(announced.size(), 1);
        const QString entry = QString::fromUtf8(TestSupport::readFile(f->loginItem.entryPath()));
        // The newlines on both sides pin the whole line: the path from the services, with nothing
        // after it.
        QVERIFY2(entry.contains(QStringLiteral("\nExec=/opt/sorvanel/bin/sorvanel\n")), qPrintable(entry));

        model().setLaunchAtLogin(false);
        QVERIFY(!model().launchAtLogin());
        // Switching off deletes the entry, it does not just disable it.
        QVERIFY(!QFileInfo::exists(f->loginItem.entryPath()));
        QCOMPARE(announced.size(), 2);
    }

    void launchAtLoginFailure() {
        // The autostart folder's name is taken by a file.
        QVERIFY(TestSupport::writeFile(QFileInfo(f->loginItem.entryPath()).absolutePath()));
        QSignalSpy announced(&model(), &AppModel::launchAtLoginChanged);
        // Announced before the call because init() made warnings fatal; the test also fails if
        // this warning does not appear.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Sorvanel: login item change failed: .+")));
        model().setLaunchAtLogin(true);
        // The value stays false because nothing was installed, but the change signal is still sent
        // once, so a view that already flipped its switch can read the real state again.
        QVERIFY(!model().launchAtLogin());
        QCOMPARE(announced.size(), 1);
    }

    // No privacy pane here: the nearest existing folder above the desktop is shown instead.
    void privacySettings_data() {
        // The search begins at the parent, so an existing a/Desktop still opens a. With
        // a/b/c/Desktop and only a present, it climbs past the missing c and b to a.
        QTest::addColumn<QString>("desktop"); // inside the temporary folder
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("opened");
        QTest::newRow("desktop there")
            << QStringLiteral("a/Desktop") << QStringLiteral("a/Desktop") << QStringLiteral("a");
        QTest::newRow("desktop missing")
            << QStringLiteral("a/Desktop") << QStringLiteral("a") << QStringLiteral("a");
        QTest::newRow("parents missing")
            << QStringLiteral("a/b/c/Desktop") << QStringLiteral("a") << QStringLiteral("a");
    }

    void privacySettings() {
        QFETCH(QString, desktop);
        QFETCH(QString, existing);
        QFETCH(QString, opened);
        // Creates just the part of the path that the row says exists.
        QVERIFY(QDir(f->dir.path()).mkpath(existing));
        const auto pointBack = qScopeGuard([] { Tidier::setDesktopOverride(ModelFixture::desktopFolder()); });
        Tidier::setDesktopOverride(f->dir.filePath(desktop));
        model().openPrivacySettings();
        // The fixture's file manager records the folder instead of opening a window.
        QCOMPARE(f->opened, QStringList{f->dir.filePath(opened)});
    }

    void revealWithoutFileManagerOpensTheDesktop() {
        QVERIFY(TestSupport::writeFile(f->onDesktop(QStringLiteral("notes.txt"))));
        model().revealOnDesktop(QStringLiteral("notes.txt"));
        // The fallback may come after the call has returned, so the check retries. What gets
        // opened is the desktop folder, not the path of the file.
        QTRY_COMPARE_WITH_TIMEOUT(f->opened, QStringList{ModelFixture::desktopFolder()}, 30000);
    }
};

SORVANEL_TEST_GUILESS_MAIN(TestDesktopFigures)
#include "tst_DesktopFigures.moc"
