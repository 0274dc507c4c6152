// SPDX-License-Identifier: GPL-3.0-or-later
// AppModel: the desktop figures, the desktop watch, the keep list and the folders.
#include "AppModel.h"
#include "FileManager.h"
#include "FolderChooser.h"
#include "FolderWatch.h"
#include "FreedMemory.h"
#include "LoginItem.h"
#include "ModelServices.h"
#include "Tidier.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QThreadPool>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Keep-list names are compared as text: canonically equivalent spellings are equal.
bool sameName(const QString& a, const QString& b) {
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

void AppModel::useDesktopFolder(const QString& folder) {
    Tidier::setDesktopOverride(folder);
}

void AppModel::refreshDesktop() {
    // While a tidy or an undo moves things, a listing would contend with its renames for
    // the folder and be out of date at once: the figures stay as they are until the run's
    // end, which lists the desktop once.
    if (m_tidy->tidying() || m_tidy->undoing())
        return;
    // While a listing runs, further requests fold into one more listing after it: every
    // request is still answered by a listing that started after it, and a storm of
    // desktop events costs a few listings instead of one per event.
    if (m_refreshRunning) {
        m_refreshPending = true;
        return;
    }
    m_refreshRunning = true;
    const TidyOptions copy = options();
    const QDateTime now = m_clock.now();
    // Refreshes are numbered: a slow, older listing that finishes late must not
    // overwrite the figures of a newer one.
    const quint64 generation = m_refreshes.next();
    QPointer<AppModel> self(this);
    QThreadPool::globalInstance()->start(
        [copy, now, generation, self] {
            const Tidier::DesktopListing listing = Tidier::listDesktop(copy, now);
            const bool access = listing.readable;
            const int count = int(listing.candidates.size());
            const QStringList items = listing.items;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [=] {
                    if (self)
                        self->applyFigures(generation, items, access, count);
                },
                Qt::QueuedConnection);
        },
        0);
}

void AppModel::applyFigures(quint64 generation, const QStringList& items, bool access, int count) {
    m_refreshRunning = false;
    // A listing that overlapped the start of a run is out of date; the run's end lists again.
    if (m_tidy->tidying() || m_tidy->undoing())
        m_refreshPending = false;
    else if (m_refreshes.accept(generation)) {
        const qsizetype before = m_desktop->items().size();
        m_desktop->apply(items, access, count);
        giveBackMemoryAfter(before - items.size());
    }
    if (m_refreshPending) {
        m_refreshPending = false;
        refreshDesktop();
    }
}

void AppModel::giveBackMemoryAfter(qsizetype items) {
    // Below this, what is freed is reused soon enough.
    constexpr qsizetype many = 1000;
    if (items < many)
        return;
    // Once a tidy's refreshes have settled, and never on the main thread: trimming a large
    // heap takes milliseconds.
    m_giveBack =
        m_clock.schedule(1500ms, false, [] { QThreadPool::globalInstance()->start(&FreedMemory::giveBack); });
}

void AppModel::watchDesktop() {
    // Opened on a worker (a slow or unmounted volume can stall it), and again whenever the
    // desktop comes back after being deleted or moved away, or first appears.
    m_desktopWatch = std::make_unique<FolderWatch>();
    connect(m_desktopWatch.get(), &FolderWatch::changed, this, &AppModel::refreshDesktop);
    // A run's own renames would wake the main thread once each, for nothing: the run's end
    // lists the desktop (finishTidy, finishUndo), which also covers what waited in the queue.
    const auto pauseDuringRuns = [watch = m_desktopWatch.get(), tidy = m_tidy.get()] {
        const QSignalBlocker quiet(watch);
        watch->setPaused(tidy->tidying() || tidy->undoing());
    };
    connect(m_tidy.get(), &TidyState::tidyingChanged, m_desktopWatch.get(), pauseDuringRuns);
    connect(m_tidy.get(), &TidyState::undoingChanged, m_desktopWatch.get(), pauseDuringRuns);
    pauseDuringRuns();
    m_desktopWatch->follow(Tidier::desktop());
}

void AppModel::setKept(const QString& name, bool keep) {
    QStringList names = m_settings->keepNames();
    if (keep) {
        for (const QString& entry : std::as_const(names)) {
            if (sameName(entry, name))
                return;
        }
        names.append(name);
    } else {
        names.removeIf([&](const QString& entry) { return sameName(entry, name); });
    }
    m_settings->setKeepNames(names);
}

int AppModel::keptOnDesktop() const {
    int kept = 0;
    const QStringList keepNames = m_settings->keepNames();
    const QStringList items = m_desktop->items();
    for (const QString& item : items) {
        kept += std::any_of(keepNames.cbegin(), keepNames.cend(),
                            [&](const QString& entry) { return sameName(entry, item); });
    }
    return kept;
}

void AppModel::revealOnDesktop(const QString& name) {
    const QString desktop = Tidier::desktop();
    if (!desktop.isEmpty())
        m_services.files->revealItem(QDir(desktop).filePath(name));
}

void AppModel::chooseArchiveFolder() {
    if (!m_chooser)
        return;
    const std::optional<QString> chosen = m_chooser->chooseFolder(
        QFileInfo(m_settings->archivePath()).absolutePath(),
        QStringLiteral("Choose where Sorvanel puts the things it clears off your desktop."),
        QStringLiteral("Use Folder"));
    if (chosen)
        m_settings->setArchivePath(*chosen);
}

void AppModel::openPrivacySettings() {
    // There is no per-folder privacy pane here: show the nearest existing folder above
    // the desktop, where its permissions can be seen and fixed.
    const QString desktop = Tidier::desktop();
    // No desktop at all: its folder leads back to home, which is where to look.
    QString folder =
        desktop.isEmpty() ? QDir::homePath() + QStringLiteral("/Desktop") : QDir::cleanPath(desktop);
    do {
        folder = QFileInfo(folder).absolutePath();
    } while (!QFileInfo(folder).isDir() && folder != QLatin1String("/"));
    m_services.files->openFolder(folder);
}

bool AppModel::launchAtLogin() const {
    return m_services.loginItem->isEnabled();
}

void AppModel::setLaunchAtLogin(bool on) {
    QString error;
    if (!m_services.loginItem->setEnabled(on, m_services.executable, &error))
        qWarning().noquote() << QStringLiteral("Sorvanel: login item change failed: ") + error;
    Q_EMIT launchAtLoginChanged();
}

// --- Settings preview ---------------------------------------------------------------------

QString AppModel::previewFolder() const {
    return Tidier::path(m_clock.now(), m_settings->grouping());
}
