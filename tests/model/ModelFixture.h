// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppModel.h"
#include "FakeClock.h"
#include "FileManager.h"
#include "Inhibitors.h"
#include "LoginItem.h"
#include "ModelServices.h"
#include "PreferencesStore.h"
#include "Tidier.h"
#include "TidyRecord.h"
#include "TidyResultJson.h"
#include "ToastPresenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimeZone>

#include <ctime>
#include <memory>

// The power assertions of Keep Awake that the mock logind lists. logind drops a lock a
// moment after its descriptor closes, so compare with QTRY_COMPARE.
inline QStringList sessionLocks() {
    QStringList mine;
    for (const QString& lock : Inhibitors::list()) {
        if (lock.contains(KeepAwake::assertionName))
            mine.append(lock);
    }
    return mine;
}

inline QString sessionLock(const char* what) {
    return Inhibitors::entry(QLatin1String(what), QStringLiteral("Sorvanel"), KeepAwake::assertionName,
                             QStringLiteral("block"));
}

// A toast the model asked to show.
struct ShownToast {
    QString title;
    QString detail;
    QString symbol;
    double seconds = 0;
    friend bool operator==(const ShownToast&, const ShownToast&) = default;
};

inline char* toString(const ShownToast& toast) {
    return QTest::toString(QStringLiteral("%1 / %2 / %3 / %4 s")
                               .arg(toast.title, toast.detail, toast.symbol)
                               .arg(toast.seconds));
}

class RecordingToasts final : public ToastPresenter {
public:
    void show(const QString& title, const QString& detail, const QString& symbol, double seconds) override {
        shown.append({title, detail, symbol, seconds});
    }
    QList<ShownToast> shown;
};

// One model on throw-away services: a temporary folder, a fake clock at 2026-12-03 10:00
// Berlin time, a store on a temporary file, a file manager and a toast presenter that only
// record, a login item inside the temporary folder, and the process-wide desktop emptied.
class ModelFixture {
public:
    // Once per test program, before anything reads the time zone.
    // Waits for the system's answer to the model's last Keep Awake request, which never
    // comes from inside the call that asked.
    static bool answered(const AppModel& model) {
        return QTest::qWaitFor([&] { return !model.awake().pending(); }, 10000);
    }

    static void initProcess() {
        qputenv("TZ", "Europe/Berlin");
        ::tzset();
        Tidier::setDesktopOverride(desktopFolder());
    }

    // The desktop of every model in this program; the engine allows only one per process.
    static QString desktopFolder() {
        static QTemporaryDir folder;
        return folder.filePath(QStringLiteral("Desktop"));
    }

    static QDateTime local(int y, int mo, int d, int h, int mi = 0, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::systemTimeZone());
    }

    ModelFixture()
        : clock(local(2026, 12, 3, 10))
        , store(dir.filePath(QStringLiteral("Sorvanel.conf")))
        , files([this](const QUrl& folder) {
            opened.append(folder.toLocalFile());
            return true;
        })
        , loginItem(dir.filePath(QStringLiteral("autostart/sorvanel.desktop"))) {
        QDir desktop(desktopFolder());
        desktop.removeRecursively();
        QDir().mkpath(desktop.path());
        services.clock = &clock;
        services.store = &store;
        services.files = &files;
        services.loginItem = &loginItem;
        services.paletteIsDark = [this] { return paletteDark; };
        services.executable = QStringLiteral("/opt/sorvanel/bin/sorvanel");
        services.recordPath = dir.filePath(QStringLiteral("state/last-tidy.json"));
    }

    ~ModelFixture() {
        // The model's timers go before the clock they are registered with; background
        // work still running then finds no model, and ends before the next test's desktop.
        model.reset();
        settle();
    }

    ModelFixture(const ModelFixture&) = delete;
    ModelFixture& operator=(const ModelFixture&) = delete;

    // With the stored last tidy read (and a journal settled) unless `loaded` is false.
    AppModel& createModel(bool loaded = true) {
        model = std::make_unique<AppModel>(services);
        model->setToastPresenter(&toasts);
        if (loaded && !QTest::qWaitFor([this] { return !model->tidyState().recovering(); }, 30000))
            qWarning("the model did not finish reading its last tidy");
        return *model;
    }

    // The record of the last tidy as stored, when there is one that can be read.
    std::optional<TidyResult> record() const { return TidyRecord::read(services.recordPath, archive()); }
    bool hasRecord() const { return QFileInfo::exists(services.recordPath); }
    bool writeRecord(const TidyResult& result) const {
        return TidyRecord::write(services.recordPath, TidyResultJson::encode(result));
    }

    // An undo from start to its applied result.
    bool runUndo() {
        model->undoLastTidy();
        return QTest::qWaitFor([this] { return !model->tidyState().undoing(); }, 30000);
    }

    QString archive() const { return dir.filePath(QStringLiteral("Archive")); }
    QString onDesktop(const QString& name) const { return QDir(desktopFolder()).filePath(name); }

    // Whether the store's file itself holds `key` (a read through the store would also see
    // the registered defaults).
    bool fileHasKey(const QString& key) const {
        return QSettings(store.path(), QSettings::IniFormat).contains(key);
    }

    // Waits for the background refreshes and runs, then delivers what they handed back.
    // False when they did not finish within a minute.
    bool settle() {
        for (int round = 0; round < 10; ++round) {
            if (!QThreadPool::globalInstance()->waitForDone(60000))
                return false;
            QCoreApplication::sendPostedEvents();
            if (QThreadPool::globalInstance()->activeThreadCount() == 0)
                return true;
        }
        return false;
    }

    // Waits until a started tidy has handed back its result and is waiting out the
    // shortest run on the fake clock (one more pending action).
    bool awaitRunResult(int pendingBefore) {
        return QTest::qWaitFor([&] { return clock.pending() == pendingBefore + 1; }, 30000);
    }

    // A tidy from start to its applied result, the fake clock moved past the shortest run.
    bool runTidy(bool automatic) {
        const int pendingBefore = clock.pending();
        model->tidy(automatic);
        if (!awaitRunResult(pendingBefore))
            return false;
        clock.advance(std::chrono::milliseconds(900));
        return !model->tidyState().tidying();
    }

    QTemporaryDir dir;
    FakeClock clock;
    PreferencesStore store;
    QStringList opened;
    FileManager files;
    LoginItem loginItem;
    RecordingToasts toasts;
    bool paletteDark = false;
    ModelServices services;
    std::unique_ptr<AppModel> model;
};
