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
    o.archiveRoot = m_settings->archivePath();
    o.grouping = m_settings->grouping();
    o.sortByKind = m_settings->sortByKind();
    o.leaveFolders = m_settings->leaveFolders();
    o.minAgeDays = m_settings->minAgeDays();
    o.keep = m_settings->keepNames();
    return o;
}

void AppModel::tidy(bool automatic) {
    if (m_tidy->tidying() || m_tidy->recovering())
        return;
    m_tidy->setTidying(true);
    m_phaseReset.reset();
    m_tidy->setPhase(TidyPhase::working);

    const TidyOptions copy = options();
    const QDateTime started = m_clock.now();
    const QString journal = m_services.journalPath;
    QPointer<AppModel> self(this);
    QThreadPool::globalInstance()->start(
        [copy, automatic, started, journal, self] {
            const TidyResult result = Tidier::run(copy, automatic, started, journal);
            // The record of a large run is megabytes of text: made here, not on the main thread.
            const QByteArray record = result.moves.isEmpty() ? QByteArray() : TidyResultJson::encode(result);
            // Back on the main thread; the model is looked at only there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [result, record, started, self] {
                    if (!self)
                        return;
                    // A clock set back during the run must not stretch the wait beyond 0.9 s.
                    const auto elapsed =
                        std::chrono::milliseconds(std::max<qint64>(0, started.msecsTo(self->m_clock.now())));
                    if (elapsed >= shortestTidy)
                        self->finishTidy(result, record);
                    else
                        self->m_pendingFinish = self->m_clock.schedule(
                            shortestTidy - elapsed, false,
                            [self, result, record] { self->finishTidy(result, record); });
                },
                Qt::QueuedConnection);
        },
        1);
}

void AppModel::finishTidy(const TidyResult& result, const QByteArray& record) {
    m_tidy->setTidying(false);
    m_tidy->setPhase(TidyPhase::done);
    m_phaseReset = m_clock.schedule(1800ms, false, [this] { m_tidy->setPhase(TidyPhase::idle); });

    PreferencesStore& store = *m_services.store;
    store.set(QStringLiteral("lastTidyDate"), result.date);
    bool stored = true;
    if (!result.moves.isEmpty()) {
        m_tidy->setLastResult(result);
        stored = store.set(QStringLiteral("lastResult"), record);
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
    if (!m_tidy->lastResult() || m_tidy->tidying() || m_tidy->recovering())
        return;
    const Tidier::UndoCounts counts = Tidier::undo(*m_tidy->lastResult(), m_services.journalPath);
    m_tidy->setLastResult(std::nullopt);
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
    m_tidy->setRecovering(true);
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
                self->m_tidy->setLastResult(InterruptedTidy::storedResult(*self->m_services.store));
                self->m_tidy->setRecovering(false);
                // A catch-up tidy asked for meanwhile was refused; it is due again now.
                if (self->m_started)
                    self->checkSchedule();
            },
            Qt::QueuedConnection);
    });
}

void AppModel::openArchive() {
    QString folder = m_tidy->lastResult() ? m_tidy->lastResult()->folder : m_settings->archivePath();
    if (!QFileInfo::exists(folder))
        folder = m_settings->archivePath();
    QDir().mkpath(folder);
    m_services.files->openFolder(folder);
}

std::optional<QString> AppModel::lastTidyText() const {
    if (!m_tidy->lastResult())
        return std::nullopt;
    return QStringLiteral("Last tidy ") + RelativeTime::phrase(m_tidy->lastResult()->date, m_clock.now()) +
           QStringLiteral(" \u00b7 ") + countedItems(m_tidy->lastResult()->moves.size());
}

void AppModel::demoTidyAnimation() {
    m_tidy->setPhase(TidyPhase::working);
    m_demoDone = m_clock.schedule(1500ms, false, [this] { m_tidy->setPhase(TidyPhase::done); });
    m_demoIdle = m_clock.schedule(3300ms, false, [this] { m_tidy->setPhase(TidyPhase::idle); });
}
