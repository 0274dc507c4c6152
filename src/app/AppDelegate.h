// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClickRouting.h"
#include "Clock.h"
#include "LaunchOptions.h"

#include <QList>
#include <QMenu>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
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
class TrayController;

// Whether the program shows in the taskbar. On this desktop the settings window's
// own taskbar entry is that presence; the state is kept so that it can be checked.
enum class ActivationPolicy { accessory, regular };

// The shell: owns the tray (icon, menu, clicks), the panel popover, the settings window
// and the about box; runs the launch sequence once the event loop has started; ends Keep
// Awake on quit.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // At the first launch the panel opens by itself this long after the launch, and then
    // looks for the icon's place this many times this often before it opens without one.
    static constexpr std::chrono::milliseconds firstRunDelay{400};
    static constexpr int firstRunAttempts = 30;
    static constexpr std::chrono::milliseconds firstRunInterval{100};

    // `arguments` is the whole command line, the program path first. The launch sequence
    // runs on the event loop's first turn.
    AppDelegate(AppModel& model, const QStringList& arguments, QObject* parent = nullptr);
    // The running program's shell: the shared model is made during the launch, once the
    // tray icon is on its way, so the icon shows up without waiting for it.
    AppDelegate(std::function<AppModel&()> model, const QStringList& arguments, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence: the tray icon, the popover, the views' requests, the subscription, the
    // model's start, the icon, then the first-run panel or the preview options.
    void applicationDidFinishLaunching();

    TrayController& tray() const { return *m_tray; }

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
    StatusItem* statusItem() const;
    Popover& popover() const { return *m_popover; }
    SettingsWindow* settingsWindow() const { return m_settingsWindow.get(); }
    PanelWindow* panelWindow() const { return m_panelWindow.get(); }
    AboutDialog* aboutDialog() const;
    QMenu* openMenu() const;

private:
    void setActivationPolicy(ActivationPolicy policy);
    void firstRunCheck();
    void openFirstRunPanel(int attempt);
    // Opens the panel from the icon; `pointerOnIcon` when a click on it asked.
    void openPopover(bool pointerOnIcon);
    QRect panelAnchor(bool pointerOnIcon) const;
    void previewStart();
    void showPanelWindow(int kind);

    AppModel& model() const { return *m_model; }

    std::function<AppModel&()> m_modelSource;
    AppModel* m_model = nullptr;
    std::unique_ptr<ShellViews> m_views;
    std::unique_ptr<Popover> m_popover;
    TrayController* m_tray;
    std::unique_ptr<SettingsWindow> m_settingsWindow;

    LaunchOptions m_options;
    ActivationPolicy m_policy = ActivationPolicy::accessory;
    std::unique_ptr<PanelWindow> m_panelWindow;
    QPointer<AboutDialog> m_about;
    std::function<bool()> m_trayCheck;
    // On the model's clock.
    std::unique_ptr<ClockTimer> m_firstRunWait;
    std::unique_ptr<ClockTimer> m_demoTidyWait;
};
