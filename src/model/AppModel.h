// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AwakeSession.h"
#include "Clock.h"
#include "DesktopFigures.h"
#include "RefreshOrder.h"
#include "Settings.h"
#include "TidyOptions.h"
#include "TidyPlan.h"
#include "TidyState.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ColorSchemeMonitor;
class FolderChooser;
class FolderWatch;
class PreferencesStore;
class SleepMonitor;
class ToastPresenter;
struct ModelServices;

// The program's one state object and the facade its views and shell use. Its state lives
// in feature objects, each with a change signal per value: the settings, the Keep Awake
// session, tidying and the desktop figures. The banner message, the colour scheme and the
// login item are the model's own. Operations are the model's. Lives on the main thread.
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool darkScheme READ darkScheme NOTIFY darkSchemeChanged)
    Q_PROPERTY(bool desktopDark READ desktopDark NOTIFY desktopDarkChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)

public:
    // The model of the running program, created on first use.
    static AppModel& shared();
    // `folder` is tidied as the desktop in place of the user's, by every model of this
    // process (a demonstration desktop); set before the first model is made.
    static void useDesktopFolder(const QString& folder);

    // A model on the given services (tests); `services` must outlive it.
    explicit AppModel(ModelServices& services, QObject* parent = nullptr);
    ~AppModel() override;

    // Brings the model to life: appearance, sleep and wake, the schedule timer, the
    // desktop watch, the first refresh, Keep Awake at launch, the first schedule check.
    void start();

    // The clock the model's timers run on; the shell's own waits run on it too.
    Clock& clock() const { return m_clock; }

    // --- Feature objects -------------------------------------------------------------
    Settings& settings() { return *m_settings; }
    const Settings& settings() const { return *m_settings; }
    const AwakeSession& awake() const { return *m_awake; }
    const TidyState& tidyState() const { return *m_tidy; }
    const DesktopFigures& desktop() const { return *m_desktop; }

    // --- The model's own state -------------------------------------------------------
    // The banner's message; it clears itself after a while.
    std::optional<QString> flash() const { return m_flash; }
    void setFlash(const std::optional<QString>& message);
    // The effective colour scheme the views draw in: forced by the appearance setting, or
    // the desktop's preference.
    bool darkScheme() const { return m_darkScheme; }
    // The desktop's own side, whatever the appearance setting says: its stated preference,
    // else its palette's lightness. The tray icon sits on the desktop's panel and takes its
    // colour from this.
    bool desktopDark() const { return m_desktopDark; }
    // Where the desktop states no preference, the scheme follows the application palette's
    // lightness. While the views have put a palette of their own in its place, they say
    // here how light the desktop's was (nothing once the desktop's is back), so that the
    // scheme does not follow the views' own palette.
    void setDesktopPaletteDark(std::optional<bool> dark);

    // Operations that can be turned down give the text the user is told why (nothing when
    // they went ahead). The views need not look: they offer only what can go ahead.
    using Refusal = std::optional<QString>;

    // --- Keep Awake --------------------------------------------------------------------
    void startAwake(int minutes);
    // The same, with the outcome: `answered` follows once the system has answered.
    void startAwake(int minutes, std::function<void(const Refusal&)> answered);
    void stopAwake();
    void toggleAwake();
    QString awakeHeadline() const;

    // --- Tidying -------------------------------------------------------------------------
    TidyOptions options() const;
    // A run on a worker; tidyFinished follows.
    Refusal tidy(bool automatic);
    // The last tidy put back on a worker; undoFinished follows.
    Refusal undoLastTidy();
    // What a tidy now would do, worked out on a worker as a run plans; `done` follows on
    // the main thread (never once the model is gone). Refused when a tidy would be.
    Refusal planTidy(std::function<void(const TidyPlan&)> done);
    // The same plan written into `fd` (which this takes) as it is made, each path followed
    // by a NUL byte, so that no plan is too large; `done` follows once it is written.
    struct PlanWritten {
        QString folder;
        QString problem; // the archive's, or why the plan could not be written; empty when it was
        quint64 items = 0;
    };
    Refusal writePlan(int fd, std::function<void(const PlanWritten&)> done);
    void openArchive();
    std::optional<QString> lastTidyText() const;
    void demoTidyAnimation();

    // --- Schedule ------------------------------------------------------------------------
    void checkSchedule();
    std::optional<QDateTime> previousSlot(const QDateTime& before) const;

    // --- Desktop, keep list and folders ----------------------------------------------------
    void refreshDesktop();
    void setKept(const QString& name, bool keep);
    int keptOnDesktop() const;
    void revealOnDesktop(const QString& name);
    void chooseArchiveFolder();
    void openPrivacySettings();
    bool launchAtLogin() const;
    void setLaunchAtLogin(bool on);

    // --- Settings preview -----------------------------------------------------------------
    // The dated folder, relative to the archive, that a tidy run now would fill
    // ("2026/202612-Dec/2026 December 03"); the settings show it beside the grouping.
    QString previewFolder() const;

    // --- Shell bookkeeping (AppModelShell.cpp) -------------------------------------------
    // Whether the panel has opened by itself at a first launch ("welcomed" in the store).
    // Only the shell reads and writes it; it is not observable.
    bool welcomed() const;
    void setWelcomed();

    // The views' way to report toasts and ask for folders; both may be left unset.
    void setToastPresenter(ToastPresenter* presenter) { m_toasts = presenter; }
    void setFolderChooser(FolderChooser* chooser) { m_chooser = chooser; }

Q_SIGNALS:
    void flashChanged();
    void darkSchemeChanged();
    void desktopDarkChanged();
    void launchAtLoginChanged();
    // A run's results have been applied: how many items moved, how many could not, and
    // the dated folder; `problem` is the banner's text when the run did not start, else empty.
    void tidyFinished(qsizetype moved, qsizetype failed, const QString& folder, const QString& problem);
    // An undo is over: how many items came back and how many could not; `problem` is the
    // banner's text when nothing could be put back, else empty.
    void undoFinished(int restored, int failed, const QString& problem);

private:
    struct TidyRun;
    struct UndoRun;

    void afterWrite(Settings::Effect effect);
    void finishTidy(const TidyRun& run);
    void finishUndo(const UndoRun& run);
    void loadLastTidy();
    // After `items` went (a listing that shrank, a run's moves): the freed heap goes back
    // to the system once things are quiet.
    void giveBackMemoryAfter(qsizetype items);
    void applyFigures(quint64 generation, const QStringList& items, bool access, int count);
    void watchDesktop();
    void updateScheme();
    void showToast(const QString& title, const QString& detail, const QString& symbol);
    Refusal tidyRefusal() const;

    ModelServices& m_services;
    Clock& m_clock;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AwakeSession> m_awake;
    std::unique_ptr<TidyState> m_tidy;
    std::unique_ptr<DesktopFigures> m_desktop;
    std::unique_ptr<ClockTimer> m_scheduleTimer;
    std::unique_ptr<ClockTimer> m_phaseReset;
    std::unique_ptr<ClockTimer> m_flashClear;
    std::unique_ptr<ClockTimer> m_demoDone;
    std::unique_ptr<ClockTimer> m_demoIdle;
    std::unique_ptr<ClockTimer> m_pendingFinish;
    std::unique_ptr<ClockTimer> m_giveBack;
    // The last tidy's record when it could not be written to its file; undo uses it then.
    std::shared_ptr<const TidyResult> m_unstoredRecord;
    std::unique_ptr<FolderWatch> m_desktopWatch;
    ToastPresenter* m_toasts = nullptr;
    FolderChooser* m_chooser = nullptr;
    RefreshOrder m_refreshes;
    bool m_refreshRunning = false;
    bool m_refreshPending = false;
    bool m_started = false;
    std::optional<QString> m_flash;
    bool m_darkScheme = false;
    bool m_desktopDark = false;
    std::optional<bool> m_desktopPaletteDark;
};
