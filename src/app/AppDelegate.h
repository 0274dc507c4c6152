#pragma once

#include "ClickRouting.h"
#include "LaunchOptions.h"
#include "MenuTarget.h"

#include <QList>
#include <QMenu>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class AboutDialog;
class AppModel;
class PanelWindow;
class Popover;
class SettingsWindow;
class ShellViews;
class StatusItem;

// Whether the program shows in the taskbar. On this desktop the settings window's
// own taskbar entry is that presence; the state is kept so that it can be checked.
enum class ActivationPolicy { accessory, regular };

// The shell: owns the tray icon, the panel popover, the settings window and the about
// box; runs the launch sequence once the event loop has started; routes the tray's
// clicks; builds the menu; follows the model with the icon; ends Keep Awake on quit.
class AppDelegate : public QObject, private MenuTarget {
    Q_OBJECT

public:
    // `arguments` is the whole command line, the program path first. The launch sequence
    // runs on the event loop's first turn.
    AppDelegate(AppModel& model, const QStringList& arguments, QObject* parent = nullptr);
    // The running program's shell: the shared model is made during the launch, once the
    // tray icon is on its way, so the icon shows up without waiting for it.
    AppDelegate(std::function<AppModel&()> model, const QStringList& arguments, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence: the tray icon, the popover, the hooks, the subscription, the
    // model's start, the icon, then the first-run panel or the preview options.
    void applicationDidFinishLaunching();

    // --- Tray icon and menu ------------------------------------------------------------
    void statusClicked(const std::optional<TrayClick>& click);
    void showMenu();
    void updateIcon();

    // --- Surfaces ------------------------------------------------------------------------
    void togglePopover();
    // Opens the panel, or leaves it open: what a second launch asks for.
    void showPanel();
    void openSettings();
    void showAbout();
    void windowWillClose();
    void applicationWillTerminate();

    // Whether the desktop has a tray; the tray icon's own answer unless replaced (tests).
    void setTrayCheck(std::function<bool()> check) { m_trayCheck = std::move(check); }

    // --- For checks ---------------------------------------------------------------------
    ActivationPolicy activationPolicy() const { return m_policy; }
    StatusItem* statusItem() const { return m_statusItem; }
    Popover& popover() const { return *m_popover; }
    SettingsWindow* settingsWindow() const { return m_settingsWindow.get(); }
    PanelWindow* panelWindow() const { return m_panelWindow.get(); }
    AboutDialog* aboutDialog() const;
    QMenu* openMenu() const { return m_menu; }
    const LaunchOptions& launchOptions() const { return m_options; }

private:
    // The menu's entries.
    void menuToggleAwake() override;
    void menuAwakeFor(const QAction& item) override;
    void menuTidy() override;
    void menuUndo() override;
    void menuArchive() override;
    void menuPanel() override;
    void menuSettings() override;
    void menuToggleLogin() override;
    void menuAbout() override;
    void menuQuit() override;

    void setActivationPolicy(ActivationPolicy policy);
    void installHooks();
    void subscribe();
    void firstRunCheck();
    void previewStart();
    void showPanelWindow(int kind);
    void showMenuWhenSettled();
    void popUpMenu();

    AppModel& model() const { return *m_model; }

    std::function<AppModel&()> m_modelSource;
    AppModel* m_model = nullptr;
    std::unique_ptr<ShellViews> m_views;
    StatusItem* m_statusItem = nullptr;
    std::unique_ptr<Popover> m_popover;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    QList<QMetaObject::Connection> m_cancellables;

    LaunchOptions m_options;
    ActivationPolicy m_policy = ActivationPolicy::accessory;
    std::unique_ptr<PanelWindow> m_panelWindow;
    QPointer<AboutDialog> m_about;
    QPointer<QMenu> m_menu;
    // Holds a menu back until the focus of a window of ours that just closed has gone.
    QTimer m_menuWait;
    bool m_iconRefreshQueued = false;
    bool m_clickedSinceLaunch = false; // the first-run panel then does not open by itself
    std::function<bool()> m_trayCheck;
};
