// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelFixture.h"
#include "TestSupport.h"
#include "TidyJournal.h"
#include "TidyResultJson.h"
#include "TreeCopy.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>

#include <atomic>
#include <thread>

#include <sys/mount.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The last part of the path a run moves things to, and the name its toast quotes. The comparisons
// hold while the fixture's clock stands on 3 December 2026.
const QString dayFolder = QStringLiteral("2026 December 03");

// Builds an expected toast. The last value is the same for all the toasts compared here, so
// changing it in the model means changing it in this one place.
ShownToast toast(const char* title, const QString& detail, const char* symbol) {
    return {QLatin1String(title), detail, QLatin1String(symbol), 2.8};
}

} // namespace

// Drives the model through tidy, undo, start-up and schedule on a clock the tests move by hand. A
// run has two halves: its work, which happens in real time and is awaited, and its shortest
// showing of 900 ms, which passes when the clock is advanced. Tests about start-up end the model
// first, lay out the files or settings, and create it again, since that is when they are read.
class TestTidyControl : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelFixture> f;
    QString m_mounted; // a file system a test mounted, unmounted after it

    // Valid while a model exists: between f->model.reset() and the next createModel() there is
    // nothing to refer to.
    AppModel& model() { return *f->model; }

    // Spells out year, month and day folder by hand, so that the tests also pin the archive's
    // layout rather than ask the model for it.
    QString runFolder() const { return f->archive() + QStringLiteral("/2026/202612-Dec/") + dayFolder; }

    // Stops at the first file that cannot be written and returns false; the ones before it stay on
    // the desktop.
    bool putOnDesktop(const QStringList& names) {
        for (const QString& name : names) {
            if (!TestSupport::writeFile(f->onDesktop(name)))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    // Runs once, ahead of the first fixture, while init() and cleanup() surround each test row.
    void initTestCase() { ModelFixture::initProcess(); }

    void init() {
        // Any warning a test has not announced with ignoreMessage() fails it. The tests that
        // provoke a warning must therefore announce it before the step that causes it, and an
        // announced warning that does not come is a failure too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        f = std::make_unique<ModelFixture>();
        // Stored before the model is created, so that the model starts with the archive inside the
        // fixture.
        QVERIFY(f->store.set(QStringLiteral("archivePath"), f->archive()));
        f->createModel();
    }

    // Qt Test calls this after a failed or skipped test as well, so a mount or a hook does not
    // outlive the row that set it. The fixture goes last, once the mount is out of the way.
    void cleanup() {
        // The model is still alive here and may have something open in the mounted folder; a lazy
        // unmount detaches the folder all the same, where a plain one would be refused as busy.
        if (!m_mounted.isEmpty())
            ::umount2(QFile::encodeName(m_mounted).constData(), MNT_DETACH);
        // Forgotten at once, or the next test's cleanup would try to unmount it again.
        m_mounted.clear();
        // The hook holds references to locals of the test that set it, which are gone by the next
        // test's run.
        TreeCopy::TestHooks::setBeforeMove({});
        f.reset();
    }

    // Desktop events during a run list nothing (a listing would contend with the run's
    // renames for the folder); the run's end lists the desktop once.
    void noListingDuringARun() {
        model().start();
        QVERIFY(f->settle()); // the watch is attached
        QVERIFY(putOnDesktop({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
        // Lists the three files before the handlers are connected, so that what the handlers see
        // later comes from the run or from the file saved during it.
        model().refreshDesktop();
        QVERIFY(f->settle());
        QCOMPARE(model().desktop().count(), 3);
        // Atomic because the hook sleeps while it waits for the signal handlers to set this flag,
        // which needs them to run on another thread.
        std::atomic<bool> listedDuringRun{false};
        std::atomic<bool> saved{false};
        // The listing at the run's end is allowed: a signal counts against the model when it
        // arrives while tidying() still holds.
        const auto during = [&] {
            if (model().tidyState().tidying())
                listedDuringRun = true;
        };
        // Both signals are watched, since a listing may change the items, the count or both.
        connect(&model().desktop(), &DesktopFigures::itemsChanged, this, during);
        connect(&model().desktop(), &DesktopFigures::countChanged, this, during);
        TreeCopy::TestHooks::setBeforeMove([&](int, const char*) {
            // The first move alone saves the file and waits. Without this, each of the three moves
            // could wait its full 3 seconds.
            if (saved.exchange(true))
                return;
            // A file saved on the desktop mid-run; a listing it started would show within moments.
            TestSupport::writeFile(f->onDesktop(QStringLiteral("saved.txt")));
            // Holds the run open in real time, up to 300 steps of 10 ms, so that a wrongly started
            // listing has time to finish while the run is still going. It stops early once one is
            // seen.
            for (int waited = 0; waited < 3000 && !listedDuringRun; waited += 10)
                std::this_thread::sleep_for(10ms);
        });
        QVERIFY(f->runTidy(false));
        // Shows that the hook ran at all; without it the next check would pass even if no file had
        // been saved mid-run.
        QVERIFY(saved);
        QVERIFY(!listedDuringRun);
        QVERIFY(f->settle());
        // The file saved mid-run was not among those the run had set out to move, so it stays, and
        // the listing at the end finds it: three items before, one now.
        QCOMPARE(model().desktop().items(), QStringList{QStringLiteral("saved.txt")});
        QCOMPARE(model().desktop().count(), 1);
    }

    // The stored last tidy is used only when it keeps to what a run writes: an edited or
    // damaged record must not let "Undo Last Tidy" reach beyond the desktop and the archive.
    void storedRecordIsUsedOnlyWhenSound_data() {
        // The rows use placeholders because Qt Test calls the data function before init(), when
        // there is no fixture to ask for paths.
        QTest::addColumn<QString>("from"); // "$D" the desktop, "$O" a folder outside both
        QTest::addColumn<QString>("to");   // "$F" the run's folder
        QTest::addColumn<bool>("sound");
        QTest::newRow("as a run writes it")
            << QStringLiteral("$D/a.txt") << QStringLiteral("$F/Documents/a.txt") << true;
        QTest::newRow("to outside the folder")
            << QStringLiteral("$D/id_ed25519") << QStringLiteral("$O/.ssh/id_ed25519") << false;
        QTest::newRow("from outside the desktop")
            << QStringLiteral("$O/a.txt") << QStringLiteral("$F/a.txt") << false;
    }
    // Plants a file at the recorded target, starts the model on the record and then undoes. The
    // place where the file ends up tells whether the record was acted on.
    void storedRecordIsUsedOnlyWhenSound() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, sound);
        // Takes the path by value because replace() changes it in place. For example, "$F/a.txt"
        // becomes the run's folder followed by /a.txt.
        const auto place = [&](QString path) {
            return path.replace(QStringLiteral("$D"), ModelFixture::desktopFolder())
                .replace(QStringLiteral("$F"), runFolder())
                .replace(QStringLiteral("$O"), f->dir.filePath(QStringLiteral("Outside")));
        };
        TidyResult stored;
        stored.date = f->clock.now();
        stored.folder = runFolder();
        stored.root = f->archive();
        stored.moves = {{place(from), place(to)}};
        // The file really exists at the target, so an undo that trusted an unsound record would
        // have something to move and the last check would notice.
        QVERIFY(TestSupport::writeFile(stored.moves.first().to, "kept"));
        f->model.reset();
        QVERIFY(f->writeRecord(stored));
        // Announced before the model is created, because the record is judged at start-up.
        if (!sound)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Sorvanel: the last tidy's record")));
        f->createModel();
        QCOMPARE(bool(model().tidyState().lastTidy()), sound);
        // runUndo() also succeeds when there is nothing to undo, so the same call serves the sound
        // and the unsound rows.
        QVERIFY(f->runUndo());
        // A sound record brings the file back to the desktop; an unsound one leaves it where it
        // was planted.
        QCOMPARE(TestSupport::readFile(sound ? stored.moves.first().from : stored.moves.first().to),
                 QByteArray("kept"));
    }

    // An undo cut short (across file systems, journalled) leaves the last tidy less what
    // already came back, so that undoing it again finishes the job.
    void undoCutShortLeavesTheRest() {
        // The stored run moved two files. The disk is then laid out as if its undo had stopped
        // halfway: a.txt is back on the desktop, b.txt is still in the archive.
        TidyResult stored;
        stored.date = f->clock.now();
        stored.folder = runFolder();
        stored.root = f->archive();
        for (const char* name : {"a.txt", "b.txt"})
            stored.moves.append(
                {f->onDesktop(QLatin1String(name)), runFolder() + QStringLiteral("/") + QLatin1String(name)});
        QVERIFY(TestSupport::writeFile(stored.moves.at(0).from, "a") &&
                TestSupport::writeFile(stored.moves.at(1).to, "b"));
        const QString journal = f->dir.filePath(QStringLiteral("state/tidy-journal"));
        {
            // The writer lives in a block of its own so that it is gone before the model reads the
            // journal.
            TidyJournal::Writer writer(journal, stored, true);
            // Source and target are swapped against the stored move, as an undo goes from the
            // archive to the desktop.
            writer.add(stored.moves.at(0).to, stored.moves.at(0).from);
            writer.commit();
        }
        f->model.reset();
        QVERIFY(f->writeRecord(stored));
        // Set while there is no model, as the journal is looked for when the next one starts.
        f->services.journalPath = journal;
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(QStringLiteral("^Sorvanel: an undo was cut short")));
        // With false, the call returns while the journal is still being settled, which is the
        // state the next checks need.
        f->createModel(false);
        QVERIFY(model().tidyState().recovering());
        // A tidy asked for during recovery is dropped, not queued: the run would need the journal
        // and the record that recovery is still working on.
        model().tidy(false);
        QVERIFY2(!model().tidyState().tidying(), "a tidy started before the journal was settled");
        QTRY_VERIFY(!model().tidyState().recovering());
        // Of the two moves, the one the journal lists as done is struck off; the count and the
        // rewritten record both hold just b.txt.
        QCOMPARE(model().tidyState().lastTidy()->count, 1);
        QCOMPARE(f->record()->moves, QList<Move>{stored.moves.at(1)});
        QVERIFY(!QFileInfo::exists(journal));
        // Moves b.txt alone. The file already back, a.txt, must come through with its contents
        // unchanged.
        QVERIFY(f->runUndo());
        QCOMPARE(TestSupport::readFile(stored.moves.at(1).from), QByteArray("b"));
        QCOMPARE(TestSupport::readFile(stored.moves.at(0).from), QByteArray("a"));
    }

    // A run the user asked for answers with a toast and clears the old banner. An automatic one
    // stays silent and leaves the banner as it was.
    void nothingToMove_data() {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QList<ShownToast>>("toasts");
        QTest::addColumn<std::optional<QString>>("banner");
        QTest::newRow("user") << false
                              << QList<ShownToast>{toast("Already tidy",
                                                         QStringLiteral("Nothing on the desktop to move"),
                                                         "checkmark")}
                              << std::optional<QString>();
        QTest::newRow("automatic") << true << QList<ShownToast>() << std::optional(QStringLiteral("earlier"));
    }

    void nothingToMove() {
        QFETCH(bool, automatic);
        QFETCH(QList<ShownToast>, toasts);
        QFETCH(std::optional<QString>, banner);
        model().setFlash(QStringLiteral("earlier"));
        // Taken before the run, because runTidy() moves the clock on and the stored date is that
        // of the run's start.
        const QDateTime started = f->clock.now();

        QVERIFY(f->runTidy(automatic));
        QCOMPARE(f->toasts.shown, toasts);
        QCOMPARE(model().flash(), banner);
        // A run that finds nothing still counts as a tidy for the date, though it leaves no last
        // tidy to undo and no record.
        QCOMPARE(f->model->settings().lastTidyDate(), started);
        QVERIFY(!model().tidyState().lastTidy());
        QVERIFY(!f->hasRecord());
        QVERIFY2(!QFileInfo::exists(f->archive()), "a run with nothing to move made folders");
    }

    void oneItemMoved() {
        QVERIFY(putOnDesktop({QStringLiteral("notes.txt")}));
        QVERIFY(f->runTidy(false));
        QCOMPARE(f->toasts.shown,
                 QList<ShownToast>{
                     toast("Desktop cleaned", QStringLiteral("1 item moved to ") + dayFolder, "sparkles")});
        QVERIFY(!model().flash());
        // runTidy() leaves the clock 900 ms past the run's start, and the last tidy carries the
        // start, hence the subtraction.
        QCOMPARE(model().tidyState().lastTidy(), (LastTidy{f->clock.now() - 900ms, runFolder(), 1}));
        QVERIFY(QFileInfo::exists(runFolder() + QStringLiteral("/notes.txt")));
        const std::optional<TidyResult> stored = f->record();
        QVERIFY(stored);
        // The record holds full paths in the direction of the tidy; undo goes through them the
        // other way.
        QCOMPARE(stored->moves, (QList<Move>{{f->onDesktop(QStringLiteral("notes.txt")),
                                              runFolder() + QStringLiteral("/notes.txt")}}));
        QVERIFY2(!f->fileHasKey(QStringLiteral("lastResult")), "the record went into the settings file");
        // The desktop is listed in the background after the run, so this waits in real time
        // instead of advancing the clock.
        QTRY_COMPARE_WITH_TIMEOUT(model().desktop().count(), 0, 30000);
    }

    void everythingFailed() {
        // With a plain file in its place the archive folder cannot be made, so all three moves
        // fail.
        QVERIFY(TestSupport::writeFile(f->archive())); // a file where the archive folder goes
        QVERIFY(putOnDesktop({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
        // Each call covers one message, so three are needed; the pattern takes the files in any
        // order.
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QStringLiteral("^Sorvanel: could not move [abc]\\.txt: ")));

        QVERIFY(f->runTidy(false));
        QCOMPARE(f->toasts.shown,
                 QList<ShownToast>{
                     toast("Desktop cleaned", QStringLiteral("0 items moved to ") + dayFolder, "sparkles")});
        QCOMPARE(model().flash(), QStringLiteral("3 items couldn't be moved."));
        // With no item moved there is nothing to undo, yet the date below is set: a run whose
        // moves all failed still counts as having taken place.
        QVERIFY(!model().tidyState().lastTidy());
        QVERIFY(f->model->settings().lastTidyDate());
    }

    void shortestRunShowsForNineTenths() {
        // The number of timers before the run is what awaitRunResult() compares against to tell
        // that the result has arrived.
        const int pending = f->clock.pending();
        model().tidy(false);
        QCOMPARE(model().tidyState().phase(), TidyPhase::working);
        model().tidy(false); // dropped: one run at a time
        QVERIFY(f->awaitRunResult(pending));
        // Checks both sides of the limit: at 899 ms the run still shows as working, one
        // millisecond later it is done.
        f->clock.advance(899ms);
        QVERIFY(model().tidyState().tidying());
        QCOMPARE(model().tidyState().phase(), TidyPhase::working);
        f->clock.advance(1ms);
        QVERIFY(!model().tidyState().tidying());
        QCOMPARE(model().tidyState().phase(), TidyPhase::done);
        // One toast, not two: the second request was dropped rather than kept for later.
        QCOMPARE(f->toasts.shown.size(), 1);
    }

    // What a script is told when the model turns a request down; the views show nothing.
    void refusalsSayWhy() {
        // A returned text is the reason for a refusal; nullopt means that the request was
        // accepted.
        QCOMPARE(model().undoLastTidy(), QStringLiteral("There is no tidy to undo."));
        QVERIFY(putOnDesktop({QStringLiteral("a.txt")}));
        const int pending = f->clock.pending();
        QCOMPARE(model().tidy(false), std::nullopt);
        QCOMPARE(model().tidy(false), QStringLiteral("A tidy is already under way."));
        QCOMPARE(model().undoLastTidy(), QStringLiteral("A tidy is under way."));
        // A refused plan must not call its callback, neither now nor later.
        QCOMPARE(model().planTidy([](const TidyPlan&) { QFAIL("a plan while a tidy runs"); }),
                 QStringLiteral("A tidy is already under way."));
        QVERIFY(f->awaitRunResult(pending));
        f->clock.advance(900ms);
        QCOMPARE(f->toasts.shown.size(), 1);
        // The first undo is accepted and still under way when the next two lines run, as control
        // has not returned to the event loop.
        QCOMPARE(model().undoLastTidy(), std::nullopt);
        QCOMPARE(model().undoLastTidy(), QStringLiteral("The last tidy is already being undone."));
        QCOMPARE(model().tidy(false), QStringLiteral("The last tidy is being undone."));
        QTRY_VERIFY(!model().tidyState().undoing());
        QVERIFY(TestSupport::exists(f->onDesktop(QStringLiteral("a.txt"))));
    }

    // The dry run goes through the model's options and tells the folder and the target of
    // each item, as the run then moves them.
    void planMatchesTheRun() {
        // Written with b.txt first, so that the plan's order, a.txt first, cannot simply be the
        // order of creation.
        QVERIFY(putOnDesktop({QStringLiteral("b.txt"), QStringLiteral("a.txt")}));
        std::optional<TidyPlan> plan;
        // The callback comes later and writes to a local, so the test waits for it before going
        // on.
        QCOMPARE(model().planTidy([&plan](const TidyPlan& made) { plan = made; }), std::nullopt);
        QTRY_VERIFY(plan);
        // Planning alone must leave the files on the desktop.
        QVERIFY(TestSupport::exists(f->onDesktop(QStringLiteral("a.txt"))));
        // Connected before the run, or the signal would be missed. Its first argument is the
        // number of items moved, 2 here.
        QSignalSpy finished(&model(), &AppModel::tidyFinished);
        QVERIFY(f->runTidy(false));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).value<qsizetype>(), 2);
        QCOMPARE(plan->folder, runFolder());
        QCOMPARE(plan->moves.size(), 2);
        QCOMPARE(plan->moves.first().from, f->onDesktop(QStringLiteral("a.txt")));
        // The planned targets are checked on disk after the run, which shows that the run used the
        // very paths the plan named.
        QVERIFY(TestSupport::exists(plan->moves.first().to));
        QVERIFY(TestSupport::exists(plan->moves.last().to));
    }

    void longRunIsAppliedAtOnce() {
        const int pending = f->clock.pending();
        model().tidy(false);
        // Two seconds are more than the shortest showing of 900 ms, so nothing is left to wait for
        // and the result is applied as soon as it arrives.
        f->clock.jump(2s); // the run took two seconds
        QTRY_VERIFY_WITH_TIMEOUT(!model().tidyState().tidying(), 30000);
        QCOMPARE(model().tidyState().phase(), TidyPhase::done);
        QCOMPARE(f->clock.pending(), pending + 1); // only the return to rest
    }

    void clockSetBackDuringRun() {
        const int pending = f->clock.pending();
        model().tidy(false);
        // If the remaining time were worked out from the wall clock, it would come to 3600 s plus
        // 900 ms, and the working phase would last over an hour. Advancing by 900 ms must be
        // enough.
        f->clock.set(f->clock.now().addSecs(-3600)); // the wall clock corrected an hour back
        QVERIFY(f->awaitRunResult(pending));
        f->clock.advance(900ms);
        QVERIFY2(!model().tidyState().tidying(),
                 "the working phase outlasted the shortest run by the time set back");
    }

    void phaseRestsAfterDone() {
        QVERIFY(f->runTidy(false));
        // Done shows for 1800 ms, counted from the end of the run, which is where runTidy() leaves
        // the clock.
        f->clock.advance(1799ms);
        QCOMPARE(model().tidyState().phase(), TidyPhase::done);
        f->clock.advance(1ms);
        QCOMPARE(model().tidyState().phase(), TidyPhase::idle);
    }

    void tidyAgainWhileDone() {
        QVERIFY(f->runTidy(false));
        // One second into the 1800 ms of the done phase, 800 ms remain before the return to rest.
        f->clock.advance(1s);
        model().tidy(false);
        QCOMPARE(model().tidyState().phase(), TidyPhase::working);
        QCOMPARE(f->clock.pending(), 0); // the first run's return to rest is cancelled
        // Goes past the 800 ms that were left: a timer still running from the first run would now
        // turn the phase to idle in the middle of the second.
        f->clock.advance(1s);
        QCOMPARE(model().tidyState().phase(), TidyPhase::working);
        QVERIFY(model().tidyState().tidying());

        QVERIFY(f->awaitRunResult(0));
        // Less than the 1800 ms that done lasts, so the phase cannot have gone on to idle yet.
        f->clock.advance(900ms);
        QCOMPARE(model().tidyState().phase(), TidyPhase::done);
    }

    void undo_data() {
        // Rows with one and two missing files are both there for the wording, "1 item was" against
        // "2 items were".
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<std::optional<QString>>("banner");
        QTest::newRow("all back") << 0 << QStringLiteral("5 items back on the desktop")
                                  << std::optional<QString>();
        QTest::newRow("one missing") << 1 << QStringLiteral("4 items back on the desktop")
                                     << std::optional(QStringLiteral(
                                            "1 item was moved or deleted since, so couldn't come back."));
        QTest::newRow("two missing") << 2 << QStringLiteral("3 items back on the desktop")
                                     << std::optional(QStringLiteral(
                                            "2 items were moved or deleted since, so couldn't come back."));
    }

    void undo() {
        QFETCH(int, deleted);
        QFETCH(QString, detail);
        QFETCH(std::optional<QString>, banner);
        const QStringList names{QStringLiteral("1.txt"), QStringLiteral("2.txt"), QStringLiteral("3.txt"),
                                QStringLiteral("4.txt"), QStringLiteral("5.txt")};
        QVERIFY(putOnDesktop(names));
        QVERIFY(f->runTidy(false));
        QCOMPARE(model().tidyState().lastTidy()->count, 5);
        // Deletes archived files behind the model's back, taking their paths from the record, so
        // the undo finds their sources gone.
        for (int i = 0; i < deleted; ++i)
            QVERIFY(QFile::remove(f->record()->moves.at(i).to));
        // Kept for comparison: an undo does not change when the last tidy took place.
        const QDateTime lastTidy = *f->model->settings().lastTidyDate();
        // Drops the toast of the tidy, so that the undo's toast is compared alone.
        f->toasts.shown.clear();

        QVERIFY(f->runUndo());
        QCOMPARE(f->toasts.shown, QList<ShownToast>{toast("Tidy undone", detail, "arrow.uturn.backward")});
        QCOMPARE(model().flash(), banner);
        // The record goes even when some items could not come back; those are reported once and
        // not tried again.
        QVERIFY(!model().tidyState().lastTidy());
        QVERIFY(!f->hasRecord());
        QCOMPARE(f->model->settings().lastTidyDate(), lastTidy);
        QCOMPARE(QDir(ModelFixture::desktopFolder()).entryList(QDir::Files).size(), 5 - deleted);
        // Undo clears up the folders it has emptied, from the day folder up to the year.
        QVERIFY2(!QFileInfo::exists(f->archive() + QStringLiteral("/2026")),
                 "emptied archive folders stayed");
    }

    void undoWithoutResultDoesNothing() {
        model().setFlash(QStringLiteral("earlier"));
        QVERIFY(f->runUndo());
        QCOMPARE(f->toasts.shown, QList<ShownToast>());
        QCOMPARE(model().flash(), QStringLiteral("earlier"));
    }

    void undoWhileTidyingIsIgnored() {
        QVERIFY(putOnDesktop({QStringLiteral("notes.txt")}));
        QVERIFY(f->runTidy(false));
        const std::optional<LastTidy> last = model().tidyState().lastTidy();
        // The desktop is empty by now, but this run is under way all the same until its result has
        // been applied, and that is enough to turn the undo away.
        model().tidy(false);
        model().undoLastTidy();
        QVERIFY2(!model().tidyState().undoing(), "an undo started while a tidy ran");
        QCOMPARE(model().tidyState().lastTidy(), last);
        QVERIFY(f->hasRecord());
        // The one toast is that of the first run.
        QCOMPARE(f->toasts.shown.size(), 1);
        QVERIFY(QFileInfo::exists(runFolder() + QStringLiteral("/notes.txt")));
    }

    void tidyWhileUndoingIsIgnored() {
        QVERIFY(putOnDesktop({QStringLiteral("notes.txt")}));
        QVERIFY(f->runTidy(false));
        model().undoLastTidy();
        QVERIFY(model().tidyState().undoing());
        model().tidy(false);
        QVERIFY2(!model().tidyState().tidying(), "a tidy started while an undo ran");
        QTRY_VERIFY(!model().tidyState().undoing());
        QVERIFY(QFileInfo::exists(f->onDesktop(QStringLiteral("notes.txt"))));
    }

    // Earlier versions kept the record in the settings file: it moves to its own file, as it
    // stands, and the settings file no longer holds it.
    void recordInTheSettingsMovesToItsFile_data() {
        QTest::addColumn<bool>("readable");
        QTest::newRow("readable") << true;
        QTest::newRow("damaged") << false;
    }
    // The bytes are compared as they are, which shows that the move to the file does not parse or
    // rewrite them: a damaged record arrives just as damaged.
    void recordInTheSettingsMovesToItsFile() {
        QFETCH(bool, readable);
        TidyResult stored;
        stored.date = f->clock.now();
        stored.folder = runFolder();
        stored.root = f->archive();
        stored.moves = {{f->onDesktop(QStringLiteral("a.txt")), runFolder() + QStringLiteral("/a.txt")}};
        QVERIFY(TestSupport::writeFile(stored.moves.first().to, "a"));
        const QByteArray bytes = readable ? TidyResultJson::encode(stored) : QByteArrayLiteral("{\"date\": ");
        // The model must be gone before the old key is written, as the record is moved over at the
        // next start.
        f->model.reset();
        QVERIFY(f->store.set(QStringLiteral("lastResult"), bytes));

        f->createModel();
        QCOMPARE(TestSupport::readFile(f->services.recordPath), bytes);
        QVERIFY(!f->fileHasKey(QStringLiteral("lastResult")));
        // The damaged row announces no warning, so a start that warned about it would fail the
        // test.
        QCOMPARE(model().tidyState().lastTidy().has_value(), readable);
        QVERIFY(f->runUndo());
        QCOMPARE(QFileInfo::exists(stored.moves.first().from), readable);
    }

    // Undo reads the record when it runs; one removed or damaged since the start puts
    // nothing back and says so.
    void undoWithTheRecordGone() {
        QVERIFY(putOnDesktop({QStringLiteral("notes.txt")}));
        QVERIFY(f->runTidy(false));
        // Overwritten after the run, when the model already holds a last tidy. The undo is
        // therefore accepted and fails on reading the file.
        QVERIFY(TestSupport::writeFile(f->services.recordPath, "damaged"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Sorvanel: the last tidy's record at .* could not be read")));
        QVERIFY(f->runUndo());
        QCOMPARE(model().flash(),
                 QStringLiteral("The last tidy's record couldn't be read, so nothing was put back."));
        // With its record unreadable the last tidy is given up, while the item stays in the
        // archive.
        QVERIFY(!model().tidyState().lastTidy());
        QVERIFY(QFileInfo::exists(runFolder() + QStringLiteral("/notes.txt")));
    }

    // A record that cannot be written (a folder full of things holds its name here) is
    // kept in memory, so that the tidy can still be undone in this run; the banner says
    // that it cannot be after a restart, as no journal was kept either.
    void unwritableRecordStillUndoes() {
        QVERIFY(TestSupport::writeFile(f->services.recordPath + QStringLiteral("/inside")));
        QVERIFY(putOnDesktop({QStringLiteral("notes.txt")}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Sorvanel: the last tidy's record could not be written")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "^Sorvanel: this tidy was kept neither in a journal nor in a record")));
        QVERIFY(f->runTidy(false));
        // The tidy itself goes through in full; what is lost is the ability to undo it after a
        // restart.
        QCOMPARE(model().tidyState().lastTidy()->count, 1);
        QCOMPARE(model().flash(),
                 QStringLiteral("This tidy couldn't be saved: it can be undone only until Sorvanel quits."));
        QVERIFY(f->runUndo());
        // The last toast, since the tidy showed one before it.
        QCOMPARE(f->toasts.shown.last(),
                 toast("Tidy undone", QStringLiteral("1 item back on the desktop"), "arrow.uturn.backward"));
        QVERIFY(QFileInfo::exists(f->onDesktop(QStringLiteral("notes.txt"))));
    }

    // A tidy that could be undone neither from its journal nor from its record after a
    // restart does not start: nothing moves, and the banner says why.
    void tidyThatCannotBeKeptIsRefused_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("a file in the state folder's place") << "file";
        QTest::newRow("state folder read-only") << "read-only";
        QTest::newRow("state folder full") << "full";
    }
    void tidyThatCannotBeKeptIsRefused() {
        QFETCH(QString, state);
        const QString folder = QFileInfo(f->services.recordPath).path();
        if (state == QLatin1String("file")) {
            // A plain file where the folder belongs, so that nothing can be created beneath it.
            QVERIFY(TestSupport::writeFile(folder));
        } else if (::getuid() != 0 && state == QLatin1String("read-only")) {
            QVERIFY(QDir().mkpath(folder));
            // Enough for an ordinary user, who can then enter the folder but not create files in
            // it.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            // The superuser writes anywhere a mode forbids: a file system of its own then.
            QVERIFY(QDir().mkpath(folder));
            const QByteArray where = QFile::encodeName(folder);
            const bool full = state == QLatin1String("full");
            // Serves the full row for any user and the read-only row for the superuser. Mounting
            // needs privileges, so where it is refused the row is skipped rather than failed.
            if (::mount("tmpfs", where.constData(), "tmpfs", full ? 0 : MS_RDONLY, "size=16k") != 0)
                QSKIP("needs a tmpfs of its own: mount was refused");
            // Noted right after the mount succeeded and before the next check can leave the test,
            // so that cleanup() unmounts exactly what was mounted.
            m_mounted = folder;
            // Filled to the last block.
            if (full) {
                QFile filler(folder + QStringLiteral("/filler"));
                QVERIFY(filler.open(QIODevice::WriteOnly));
                // QFile buffers its writes, so a full disk may show itself only on the flush; both
                // results are needed to end the loop. The 16k come to four blocks of 4096 bytes.
                while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush()) {
                }
            }
        }
        QVERIFY(putOnDesktop({QStringLiteral("notes.txt")}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Sorvanel: no tidy, as it could not be kept for undo in ")));
        QSignalSpy finished(&model(), &AppModel::tidyFinished);
        QVERIFY(f->runTidy(false));
        QCOMPARE(model().flash(), QStringLiteral("Nothing was moved: the tidy couldn't be saved for undo."));
        QVERIFY2(QFileInfo::exists(f->onDesktop(QStringLiteral("notes.txt"))),
                 "the tidy moved an item it could not keep");
        QVERIFY(!model().tidyState().lastTidy());
        // A refused run leaves no date, unlike one that ran and moved nothing.
        QVERIFY(!f->model->settings().lastTidyDate());
        QCOMPARE(finished.count(), 1);
        // The fourth argument carries the same text as the banner, for listeners that do not show
        // one.
        QCOMPARE(finished.first().at(3).toString(),
                 QStringLiteral("Nothing was moved: the tidy couldn't be saved for undo."));
    }

    void lastTidyText() {
        QVERIFY(!model().lastTidyText());
        QVERIFY(putOnDesktop({QStringLiteral("notes.txt")}));
        QVERIFY(f->runTidy(false));
        // The tidy started two hours and 900 ms ago, as runTidy() had already moved the clock; the
        // text still says 2 hours.
        f->clock.jump(2h);
        QCOMPARE(model().lastTidyText(), QStringLiteral("Last tidy 2 hours ago \u00b7 1 item"));
    }

    void openArchive_data() {
        QTest::addColumn<bool>("removeArchive");
        QTest::newRow("last folder there") << false;
        QTest::newRow("archive removed since") << true;
    }

    void openArchive() {
        QFETCH(bool, removeArchive);
        QVERIFY(putOnDesktop({QStringLiteral("notes.txt")}));
        QVERIFY(f->runTidy(false));
        if (removeArchive)
            QVERIFY(QDir(f->archive()).removeRecursively());

        model().openArchive();
        // With the archive gone, the last run's folder no longer exists, so the archive itself is
        // made again and opened in its place.
        QCOMPARE(f->opened, QStringList{removeArchive ? f->archive() : runFolder()});
        QVERIFY(QFileInfo(f->archive()).isDir());
    }

    void demoAnimation() {
        model().demoTidyAnimation();
        QCOMPARE(model().tidyState().phase(), TidyPhase::working);
        // The demo shows working for 1500 ms and done for 1800 ms, each checked a millisecond
        // before and at its end.
        f->clock.advance(1499ms);
        QCOMPARE(model().tidyState().phase(), TidyPhase::working);
        f->clock.advance(1ms);
        QCOMPARE(model().tidyState().phase(), TidyPhase::done);
        f->clock.advance(1799ms);
        QCOMPARE(model().tidyState().phase(), TidyPhase::done);
        f->clock.advance(1ms);
        QCOMPARE(model().tidyState().phase(), TidyPhase::idle);
        // The demo plays the phases alone: no run is under way and, once things have settled, no
        // toast has appeared.
        QVERIFY(!model().tidyState().tidying());
        QVERIFY(f->settle());
        QVERIFY(f->toasts.shown.isEmpty());
    }

    // Daily at 04:00, checked at 04:02 on 3 December.
    void scheduleCheck_data() {
        QTest::addColumn<int>("schedule");
        QTest::addColumn<QDateTime>("lastTidy");
        QTest::addColumn<bool>("tidies");
        const QDateTime slot = ModelFixture::local(2026, 12, 3, 4);
        // The slot less a day plus 180 s is 2 December 04:03, before today's 04:00, so a tidy is
        // due.
        QTest::newRow("last tidy yesterday 04:03")
            << int(AutoTidy::daily) << slot.addSecs(-24 * 3600 + 180) << true;
        // The limit itself: a tidy exactly at 04:00 counts as today's, so none is due at 04:02.
        QTest::newRow("last tidy at the slot") << int(AutoTidy::daily) << slot << false;
        QTest::newRow("last tidy just after the slot") << int(AutoTidy::daily) << slot.addSecs(30) << false;
        QTest::newRow("off") << int(AutoTidy::off) << slot.addDays(-30) << false;
    }

    void scheduleCheck() {
        QFETCH(int, schedule);
        QFETCH(QDateTime, lastTidy);
        QFETCH(bool, tidies);
        // The settings are written with no model alive, so that the new one starts from them.
        f->model.reset();
        f->clock.set(ModelFixture::local(2026, 12, 3, 4, 2));
        QVERIFY(f->store.set(QStringLiteral("autoTidy"), schedule));
        QVERIFY(Settings(f->store).setLastTidyDate(lastTidy));
        // The same in all rows and well before the slot, so that the rows differ only in schedule
        // and last tidy.
        QVERIFY(Settings(f->store).setAutoBaseline(ModelFixture::local(2026, 11, 1, 12)));
        f->createModel();

        model().checkSchedule();
        QCOMPARE(model().tidyState().tidying(), tidies);
        if (tidies) {
            // The model is fresh, so no timers were pending before the run.
            QVERIFY(f->awaitRunResult(0));
            f->clock.advance(900ms);
            QVERIFY(f->toasts.shown.isEmpty()); // automatic, nothing to move
            // An automatic run also stores its start, which is 900 ms before the clock's present
            // time.
            QCOMPARE(f->model->settings().lastTidyDate(), f->clock.now().addMSecs(-900));
        }
    }
};

SORVANEL_TEST_GUILESS_MAIN(TestTidyControl)
#include "tst_TidyControl.moc"
