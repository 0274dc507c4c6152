#pragma once

#include "Appearance.h"
#include "AutoTidy.h"
#include "ClickAction.h"
#include "Clock.h"
#include "KeepAwake.h"
#include "RefreshOrder.h"
#include "TidyOptions.h"
#include "TidyPhase.h"
#include "TidyResult.h"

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

// The program's one state object: the settings, Keep Awake, the desktop figures, tidying
// and the panel's banner. Lives on the main thread. Every assignment of an observable
// property announces itself with willChange() just before, also when the value does not
// change, and with changed() right after.
class AppModel : public QObject {
    Q_OBJECT

public:
    // The model of the running program, created on first use.
    static AppModel& shared();

    // A model on the given services (tests); `services` must outlive it.
    explicit AppModel(ModelServices& services, QObject* parent = nullptr);
    ~AppModel() override;

    // Brings the model to life: appearance, sleep and wake, the schedule timer, the
    // desktop watch, the first refresh, Keep Awake at launch, the first schedule check.
    void start();

    // --- Observable state ------------------------------------------------------------
    bool awake() const { return m_awake; }
    std::optional<QDateTime> awakeUntil() const { return m_awakeUntil; }
    int awakeMinutes() const { return m_awakeMinutes; }
    QDateTime now() const { return m_now; }
    int desktopCount() const { return m_desktopCount; }
    bool desktopAccess() const { return m_desktopAccess; }
    const std::optional<TidyResult>& lastResult() const { return m_lastResult; }
    bool tidying() const { return m_tidying; }
    // A tidy cut short is being settled from its journal, on a worker thread; tidy and
    // undo wait for it (they do nothing meanwhile).
    bool recovering() const { return m_recovering; }
    TidyPhase tidyPhase() const { return m_tidyPhase; }
    std::optional<QString> flash() const { return m_flash; }
    QStringList desktopItems() const { return m_desktopItems; }
    // The effective colour scheme the views draw in: forced by the appearance setting, or
    // the desktop's preference.
    bool darkScheme() const { return m_darkScheme; }

    // --- Settings (stored, written through on every assignment) -----------------------
    int defaultMinutes() const { return m_defaultMinutes; }
    bool keepDisplayOn() const { return m_keepDisplayOn; }
    bool stopOnSleep() const { return m_stopOnSleep; }
    bool awakeOnLaunch() const { return m_awakeOnLaunch; }
    ClickAction clickAction() const { return m_clickAction; }
    QString archivePath() const { return m_archivePath; }
    bool sortByKind() const { return m_sortByKind; }
    bool leaveFolders() const { return m_leaveFolders; }
    int minAgeDays() const { return m_minAgeDays; }
    QStringList keepNames() const { return m_keepNames; }
    AutoTidy autoTidy() const { return m_autoTidy; }
    int autoHour() const { return m_autoHour; }
    int autoWeekday() const { return m_autoWeekday; }
    Grouping grouping() const { return m_grouping; }
    Appearance appearance() const { return m_appearance; }

    void setDefaultMinutes(int value);
    void setKeepDisplayOn(bool value);
    void setStopOnSleep(bool value);
    void setAwakeOnLaunch(bool value);
    void setClickAction(ClickAction value);
    void setArchivePath(const QString& value);
    void setSortByKind(bool value);
    void setLeaveFolders(bool value);
    void setMinAgeDays(int value);
    void setKeepNames(const QStringList& value);
    void setAutoTidy(AutoTidy value);
    void setAutoHour(int value);
    void setAutoWeekday(int value);
    void setGrouping(Grouping value);
    void setAppearance(Appearance value);

    void setFlash(const std::optional<QString>& message);

    // --- Keep Awake --------------------------------------------------------------------
    void startAwake(int minutes);
    void stopAwake();
    void toggleAwake();
    std::optional<QString> remainingText() const;
    QString awakeHeadline() const;

    // --- Tidying -------------------------------------------------------------------------
    TidyOptions options() const;
    void tidy(bool automatic);
    void undoLastTidy();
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
    void willChange();
    void changed();

private:
    friend class ModelSettings;

    template<typename T, typename V>
    void assign(T& field, V&& value) {
        Q_EMIT willChange();
        field = std::forward<V>(value);
        Q_EMIT changed();
    }
    void announce();

    void writeThrough(const char* key);
    void tickAwake();
    void holdRefused();
    void finishTidy(const TidyResult& result);
    void recoverJournal();
    void applyFigures(quint64 generation, const QStringList& items, bool access, int count);
    void watchDesktop();
    void updateScheme();
    void showToast(const QString& title, const QString& detail, const QString& symbol);

    ModelServices& m_services;
    Clock& m_clock;
    KeepAwake m_power;
    std::unique_ptr<ClockTimer> m_tick;
    std::unique_ptr<ClockTimer> m_scheduleTimer;
    std::unique_ptr<ClockTimer> m_phaseReset;
    std::unique_ptr<ClockTimer> m_flashClear;
    std::unique_ptr<ClockTimer> m_demoDone;
    std::unique_ptr<ClockTimer> m_demoIdle;
    std::unique_ptr<ClockTimer> m_pendingFinish;
    std::unique_ptr<FolderWatch> m_desktopWatch;
    ToastPresenter* m_toasts = nullptr;
    FolderChooser* m_chooser = nullptr;
    RefreshOrder m_refreshes;
    bool m_refreshRunning = false;
    bool m_refreshPending = false;

    bool m_awake = false;
    std::optional<QDateTime> m_awakeUntil;
    int m_awakeMinutes = 0;
    QDateTime m_now;
    int m_desktopCount = 0;
    bool m_desktopAccess = true;
    std::optional<TidyResult> m_lastResult;
    bool m_tidying = false;
    bool m_recovering = false;
    bool m_started = false;
    TidyPhase m_tidyPhase = TidyPhase::idle;
    std::optional<QString> m_flash;
    int m_defaultMinutes = 0;
    bool m_keepDisplayOn = true;
    bool m_stopOnSleep = true;
    bool m_awakeOnLaunch = false;
    ClickAction m_clickAction = ClickAction::panel;
    QString m_archivePath;
    bool m_sortByKind = false;
    bool m_leaveFolders = false;
    int m_minAgeDays = 0;
    QStringList m_keepNames;
    QStringList m_desktopItems;
    AutoTidy m_autoTidy = AutoTidy::daily;
    int m_autoHour = 4;
    int m_autoWeekday = 2;
    Grouping m_grouping = Grouping::day;
    Appearance m_appearance = Appearance::system;
    bool m_darkScheme = false;
};
