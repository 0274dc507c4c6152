// AppModel: tidying, undo, the archive and the last-tidy line.
#include "AppModel.h"
#include "Counted.h"
#include "FileManager.h"
#include "InterruptedTidy.h"
#include "ModelServices.h"
#include "PreferencesStore.h"
#include "RelativeTime.h"
#include "Tidier.h"
#include "TidyJournal.h"
#include "TidyResultJson.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

using namespace std::chrono_literals;

namespace {

// The working phase always shows for at least this long.
constexpr auto shortestTidy = 900ms;

} // namespace

TidyOptions AppModel::options() const {
    TidyOptions o;
    o.source = Tidier::desktop();
    o.archiveRoot = m_archivePath;
    o.grouping = m_grouping;
    o.sortByKind = m_sortByKind;
    o.leaveFolders = m_leaveFolders;
    o.minAgeDays = m_minAgeDays;
    o.keep = m_keepNames;
    return o;
}

void AppModel::tidy(bool automatic) {
    if (m_tidying || m_recovering)
        return;
    assign(m_tidying, true);
    m_phaseReset.reset();
    assign(m_tidyPhase, TidyPhase::working);

    const TidyOptions copy = options();
    const QDateTime started = m_clock.now();
    const QString journal = m_services.journalPath;
    QPointer<AppModel> self(this);
    QThreadPool::globalInstance()->start(
        [copy, automatic, started, journal, self] {
            const TidyResult result = Tidier::run(copy, automatic, started, journal);
            // Back on the main thread; the model is looked at only there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [result, started, self] {
                    if (!self)
                        return;
                    // A clock set back during the run must not stretch the wait beyond 0.9 s.
                    const auto elapsed =
                        std::chrono::milliseconds(std::max<qint64>(0, started.msecsTo(self->m_clock.now())));
                    if (elapsed >= shortestTidy)
                        self->finishTidy(result);
                    else
                        self->m_pendingFinish = self->m_clock.schedule(
                            shortestTidy - elapsed, false, [self, result] { self->finishTidy(result); });
                },
                Qt::QueuedConnection);
        },
        1);
}

void AppModel::finishTidy(const TidyResult& result) {
    assign(m_tidying, false);
    assign(m_tidyPhase, TidyPhase::done);
    m_phaseReset = m_clock.schedule(1800ms, false, [this] { assign(m_tidyPhase, TidyPhase::idle); });

    PreferencesStore& store = *m_services.store;
    store.set(QStringLiteral("lastTidyDate"), result.date);
    bool stored = true;
    if (!result.moves.isEmpty()) {
        assign(m_lastResult, result);
        stored = store.set(QStringLiteral("lastResult"), TidyResultJson::encode(result));
    }
    InterruptedTidy::finished(m_services.journalPath, stored);

    if (result.moves.isEmpty() && result.failures.isEmpty()) {
        if (result.automatic) {
            refreshDesktop();
            return;
        }
        showToast(QStringLiteral("Already tidy"), QStringLiteral("Nothing on the desktop to move"),
                  QStringLiteral("checkmark"));
    } else {
        showToast(QStringLiteral("Desktop cleaned"),
                  countedItems(result.moves.size()) + QStringLiteral(" moved to ") +
                      QFileInfo(result.folder).fileName(),
                  QStringLiteral("sparkles"));
    }
    if (result.failures.isEmpty())
        setFlash(std::nullopt);
    else
        setFlash(countedItems(result.failures.size()) + QStringLiteral(" couldn't be moved."));
    refreshDesktop();
}

void AppModel::undoLastTidy() {
    // An undo while a run fills the same folders would empty and climb them under it.
    if (!m_lastResult || m_tidying || m_recovering)
        return;
    const Tidier::UndoCounts counts = Tidier::undo(*m_lastResult, m_services.journalPath);
    assign(m_lastResult, std::nullopt);
    InterruptedTidy::finished(m_services.journalPath, m_services.store->remove(QStringLiteral("lastResult")));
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
}

void AppModel::recoverJournal() {
    // Settling a journal compares whole files: not on the main thread.
    m_recovering = true;
    const QString journal = m_services.journalPath;
    QPointer<AppModel> self(this);
    QThreadPool::globalInstance()->start([journal, self] {
        const TidyJournal::Recovery recovered = InterruptedTidy::recover(journal);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [journal, recovered, self] {
                if (!self)
                    return; // the journal stays for the next start
                InterruptedTidy::adopt(*self->m_services.store, journal, recovered);
                self->assign(self->m_lastResult, InterruptedTidy::storedResult(*self->m_services.store));
                self->assign(self->m_recovering, false);
                // A catch-up tidy asked for meanwhile was refused; it is due again now.
                if (self->m_started)
                    self->checkSchedule();
            },
            Qt::QueuedConnection);
    });
}

void AppModel::openArchive() {
    QString folder = m_lastResult ? m_lastResult->folder : m_archivePath;
    if (!QFileInfo::exists(folder))
        folder = m_archivePath;
    QDir().mkpath(folder);
    m_services.files->openFolder(folder);
}

std::optional<QString> AppModel::lastTidyText() const {
    if (!m_lastResult)
        return std::nullopt;
    return QStringLiteral("Last tidy ") + RelativeTime::phrase(m_lastResult->date, m_clock.now()) +
           QStringLiteral(" \u00b7 ") + countedItems(m_lastResult->moves.size());
}

void AppModel::demoTidyAnimation() {
    assign(m_tidyPhase, TidyPhase::working);
    m_demoDone = m_clock.schedule(1500ms, false, [this] { assign(m_tidyPhase, TidyPhase::done); });
    m_demoIdle = m_clock.schedule(3300ms, false, [this] { assign(m_tidyPhase, TidyPhase::idle); });
}
