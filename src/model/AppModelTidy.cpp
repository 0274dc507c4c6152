// SPDX-License-Identifier: GPL-3.0-or-later
// AppModel: tidying, undo, the archive and the last-tidy line.
#include "AppModel.h"
#include "Counted.h"
#include "FileManager.h"
#include "InterruptedTidy.h"
#include "ModelServices.h"
#include "Paths.h"
#include "PreferencesStore.h"
#include "RelativeTime.h"
#include "StateFile.h"
#include "Tidier.h"
#include "TidyJournal.h"
#include "TidyRecord.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

using namespace std::chrono_literals;

namespace {

// The working phase always shows for at least this long.
constexpr auto shortestTidy = 900ms;

const QString readingRecord = QStringLiteral("The last tidy's record is still being read.");
const QString cannotKeep = QStringLiteral("Nothing was moved: the tidy couldn't be saved for undo.");
const QString notKept =
    QStringLiteral("This tidy couldn't be saved: it can be undone only until Sorvanel quits.");

} // namespace

// Copies the settings by value for the worker thread, which then never reads m_settings; a setting
// changed during a run counts from the next run on.
TidyOptions AppModel::options() const {
    TidyOptions o;
    o.source = Tidier::desktop();
    o.archiveRoot = m_settings->archivePath();
    o.grouping = m_settings->grouping();
    o.sortByKind = m_settings->sortByKind();
    o.leaveFolders = m_settings->leaveFolders();
    o.minAgeDays = m_settings->minAgeDays();
    o.keep = m_settings->keepNames();
    return o;
}

// What a run hands back to the main thread: its figures, not its moves, which are in the
// record file by then (or, when that could not be written, in `unstored`).
struct AppModel::TidyRun {
    LastTidy summary;
    qsizetype failures = 0;
    bool automatic = false;
    std::shared_ptr<const TidyResult> unstored;
    bool journalKept = false; // with `unstored`: a restart still finds the run in its journal
    // The run did not start, as nothing could keep what it would do: the banner's text.
    QString notStarted;
};

struct AppModel::UndoRun {
    Tidier::UndoCounts counts;
    bool unreadable = false; // the record was gone or damaged: nothing was put back
};

// Shared by tidy() and planTidy(); nullopt means go ahead. undoLastTidy() makes the same checks in
// its own words.
AppModel::Refusal AppModel::tidyRefusal() const {
    if (m_tidy->recovering())
        return readingRecord;
    if (m_tidy->undoing())
        return QStringLiteral("The last tidy is being undone.");
    if (m_tidy->tidying())
        return QStringLiteral("A tidy is already under way.");
    return std::nullopt;
}

AppModel::Refusal AppModel::tidy(bool automatic) {
    if (Refusal refusal = tidyRefusal())
        return refusal;
    m_tidy->setTidying(true);
    m_phaseReset.reset();
    m_tidy->setPhase(TidyPhase::working);

    const TidyOptions copy = options();
    const QDateTime started = m_clock.now();
    const QString journal = m_services.journalPath;
    const QString recordPath = m_services.recordPath;
    QPointer<AppModel> self(this);
    QThreadPool::globalInstance()->start(
        [copy, automatic, started, journal, recordPath, self] {
            TidyRun run;
            run.automatic = automatic;
            // A tidy that neither its journal nor its record could keep could not be undone
            // after a restart: it does not start.
            if (const QString problem = StateFile::cannotKeepFilesIn(Paths::parentOf(recordPath));
                !problem.isEmpty()) {
                qWarning().noquote() << QStringLiteral(
                                            "Sorvanel: no tidy, as it could not be kept for undo in "
                                            "%1: %2")
                                            .arg(Paths::parentOf(recordPath), problem);
                run.notStarted = cannotKeep;
            } else {
                TidyResult result = Tidier::run(copy, automatic, started, journal);
                run.summary = LastTidy::of(result);
                run.failures = result.failures.size();
                // The record of a large run is megabytes: written here, not on the main thread.
                bool stored = true;
                if (!result.moves.isEmpty()) {
                    stored = TidyRecord::write(recordPath, result);
                    if (!stored) {
                        run.journalKept = !journal.isEmpty() && Paths::exists(journal);
                        qWarning().noquote()
                            << (run.journalKept
                                    ? QStringLiteral(
                                          "Sorvanel: this tidy's journal is kept in place of its record")
                                    : QStringLiteral(
                                          "Sorvanel: this tidy was kept neither in a journal nor in a "
                                          "record; it can be undone only until Sorvanel quits"));
                        run.unstored = std::make_shared<const TidyResult>(std::move(result));
                    }
                }
                InterruptedTidy::finished(journal, stored);
            }
            // Back on the main thread; the model is looked at only there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [run, started, self] {
                    if (!self)
                        return;
                    // A clock set back during the run must not stretch the wait beyond 0.9 s.
                    const auto elapsed =
                        std::chrono::milliseconds(std::max<qint64>(0, started.msecsTo(self->m_clock.now())));
                    if (elapsed >= shortestTidy)
                        self->finishTidy(run);
                    else
                        self->m_pendingFinish = self->m_clock.schedule(
                            shortestTidy - elapsed, false, [self, run] { self->finishTidy(run); });
                },
                Qt::QueuedConnection);
        },
        1);
    return std::nullopt;
}

// `done` runs later on the main thread, and not at all when a refusal is returned or the model is
// gone by then. Planning sets no flag, so a tidy may start before the plan arrives.
AppModel::Refusal AppModel::planTidy(std::function<void(const TidyPlan&)> done) {
    // A plan made while a run moves things would be out of date before it is read.
    if (Refusal refusal = tidyRefusal())
        return refusal;
    const TidyOptions copy = options();
    const QDateTime now = m_clock.now();
    QPointer<AppModel> self(this);
    QThreadPool::globalInstance()->start(
        [copy, now, done = std::move(done), self] {
            TidyPlan plan = Tidier::plan(copy, now);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [plan = std::move(plan), done, self] {
                    if (self)
                        done(plan);
                },
                Qt::QueuedConnection);
        },
        1);
    return std::nullopt;
}

void AppModel::finishTidy(const TidyRun& run) {
    m_tidy->setTidying(false);
    if (!run.notStarted.isEmpty()) {
        m_tidy->setPhase(TidyPhase::idle);
        setFlash(run.notStarted);
        Q_EMIT tidyFinished(0, 0, run.summary.folder, run.notStarted);
        return;
    }
    m_tidy->setPhase(TidyPhase::done);
    m_phaseReset = m_clock.schedule(1800ms, false, [this] { m_tidy->setPhase(TidyPhase::idle); });

    m_settings->setLastTidyDate(run.summary.date);
    if (run.summary.count > 0) {
        m_unstoredRecord = run.unstored;
        m_tidy->setLastTidy(run.summary);
    }
    giveBackMemoryAfter(run.summary.count);

    if (run.summary.count == 0 && run.failures == 0) {
        if (run.automatic) {
            refreshDesktop();
            Q_EMIT tidyFinished(0, 0, run.summary.folder, QString());
            return;
        }
        showToast(QStringLiteral("Already tidy"), QStringLiteral("Nothing on the desktop to move"),
                  QStringLiteral("checkmark"));
    } else {
        showToast(QStringLiteral("Desktop cleaned"),
                  countedItems(run.summary.count) + QStringLiteral(" moved to ") +
                      QFileInfo(run.summary.folder).fileName(),
                  QStringLiteral("sparkles"));
    }
    if (run.failures > 0)
        setFlash(countedItems(run.failures) + QStringLiteral(" couldn't be moved."));
    else if (run.unstored && !run.journalKept)
        setFlash(notKept);
    else
        setFlash(std::nullopt);
    refreshDesktop();
    Q_EMIT tidyFinished(run.summary.count, run.failures, run.summary.folder, QString());
}

AppModel::Refusal AppModel::undoLastTidy() {
    // An undo while a run fills the same folders would empty and climb them under it.
    if (m_tidy->recovering())
        return readingRecord;
    if (m_tidy->undoing())
        return QStringLiteral("The last tidy is already being undone.");
    if (m_tidy->tidying())
        return QStringLiteral("A tidy is under way.");
    if (!m_tidy->lastTidy())
        return QStringLiteral("There is no tidy to undo.");
    m_tidy->setUndoing(true);
    const QString journal = m_services.journalPath;
    const QString recordPath = m_services.recordPath;
    const QString archiveRoot = m_settings->archivePath();
    const std::shared_ptr<const TidyResult> unstored = std::exchange(m_unstoredRecord, nullptr);
    QPointer<AppModel> self(this);
    QThreadPool::globalInstance()->start(
        [journal, recordPath, archiveRoot, unstored, self] {
            UndoRun run;
            const std::optional<TidyResult> record =
                unstored ? std::optional(*unstored) : TidyRecord::read(recordPath, archiveRoot);
            if (record) {
                run.counts = Tidier::undo(*record, journal);
                InterruptedTidy::finished(journal, TidyRecord::remove(recordPath));
            } else {
                run.unreadable = true;
                qWarning().noquote()
                    << QStringLiteral(
                           "Sorvanel: the last tidy's record at %1 could not be read; nothing was put back")
                           .arg(recordPath);
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [run, self] {
                    if (self)
                        self->finishUndo(run);
                },
                Qt::QueuedConnection);
        },
        1);
    return std::nullopt;
}

void AppModel::finishUndo(const UndoRun& run) {
    m_tidy->setUndoing(false);
    giveBackMemoryAfter(m_tidy->lastTidy() ? m_tidy->lastTidy()->count : 0);
    m_tidy->setLastTidy(std::nullopt);
    if (run.unreadable) {
        const QString problem =
            QStringLiteral("The last tidy's record couldn't be read, so nothing was put back.");
        setFlash(problem);
        refreshDesktop(); // what changed on the desktop during the attempt
        Q_EMIT undoFinished(0, 0, problem);
        return;
    }
    const Tidier::UndoCounts& counts = run.counts;
    showToast(QStringLiteral("Tidy undone"),
              countedItems(counts.restored) + QStringLiteral(" back on the desktop"),
              QStringLiteral("arrow.uturn.backward"));
    if (counts.failed >= 1)
        setFlash(QString::number(counts.failed) +
                 (counts.failed == 1 ? QStringLiteral(" item was") : QStringLiteral(" items were")) +
                 QStringLiteral(" moved or deleted since, so couldn't come back."));
    else
        setFlash(std::nullopt);
    refreshDesktop();
    Q_EMIT undoFinished(counts.restored, counts.failed, QString());
}

void AppModel::loadLastTidy() {
    // Reading the record and settling a journal are file work: not on the main thread.
    m_tidy->setRecovering(true);
    PreferencesStore& store = *m_services.store;
    // Earlier versions kept the record in the settings file; it moves to its own.
    const QString legacyKey = QStringLiteral("lastResult");
    const std::optional<QByteArray> legacy = store.data(legacyKey);
    const QString journal = m_services.journalPath;
    const QString recordPath = m_services.recordPath;
    const QString archiveRoot = m_settings->archivePath();
    QPointer<AppModel> self(this);
    QThreadPool::globalInstance()->start([legacy, legacyKey, journal, recordPath, archiveRoot, self] {
        // A record being written when the program last ended is a temporary file still.
        StateFile::removeLeftovers(recordPath);
        // A record file already there is newer than the settings' copy.
        const bool moved =
            legacy && (TidyRecord::exists(recordPath) || TidyRecord::write(recordPath, *legacy));
        const InterruptedTidy::Settled settled = InterruptedTidy::settle(journal, recordPath, archiveRoot);
        const std::optional<TidyResult> record = TidyRecord::read(recordPath, archiveRoot);
        const std::optional<LastTidy> last =
            record && !record->moves.isEmpty() ? std::optional(LastTidy::of(*record)) : std::nullopt;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [moved, settled, last, legacyKey, self] {
                if (!self)
                    return; // a journal stays for the next start
                PreferencesStore& store = *self->m_services.store;
                if (moved)
                    store.remove(legacyKey);
                // So that the schedule does not start a catch-up tidy that would take the
                // place of the run that was cut short.
                Settings& settings = *self->m_settings;
                const std::optional<QDateTime> lastDate = settings.lastTidyDate();
                if (settled.cutShortRun && (!lastDate || *lastDate < *settled.cutShortRun))
                    settings.setLastTidyDate(*settled.cutShortRun);
                self->m_tidy->setLastTidy(last);
                self->giveBackMemoryAfter(last ? last->count : 0);
                self->m_tidy->setRecovering(false);
                // A catch-up tidy asked for meanwhile was refused; it is due again now.
                if (self->m_started)
                    self->checkSchedule();
            },
            Qt::QueuedConnection);
    });
}

// Falls back to the archive's root when the last tidy's folder is gone. The root may not exist yet
// either, so it is created before it is opened; for a folder already there, mkpath changes
// nothing.
void AppModel::openArchive() {
    QString folder = m_tidy->lastTidy() ? m_tidy->lastTidy()->folder : m_settings->archivePath();
    if (!QFileInfo::exists(folder))
        folder = m_settings->archivePath();
    QDir().mkpath(folder);
    m_services.files->openFolder(folder);
}

// The middle dot parts the time from the count, as in "Last tidy", the phrase, then "· 12 items".
std::optional<QString> AppModel::lastTidyText() const {
    if (!m_tidy->lastTidy())
        return std::nullopt;
    return QStringLiteral("Last tidy ") + RelativeTime::phrase(m_tidy->lastTidy()->date, m_clock.now()) +
           QStringLiteral(" \u00b7 ") + countedItems(m_tidy->lastTidy()->count);
}

// Plays the phases without moving a file. Both delays count from now, so done shows from 1.5 s to
// 3.3 s, the same 1.8 s as after a real tidy. Calling it again replaces both timers and starts
// over.
void AppModel::demoTidyAnimation() {
    m_tidy->setPhase(TidyPhase::working);
    m_demoDone = m_clock.schedule(1500ms, false, [this] { m_tidy->setPhase(TidyPhase::done); });
    m_demoIdle = m_clock.schedule(3300ms, false, [this] { m_tidy->setPhase(TidyPhase::idle); });
}
