// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClickRouting.h"
#include "Clock.h"
#include "MenuState.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <optional>

class AppModel;
class Popover;
class QAction;
class QMenu;
class StatusItem;

// The tray icon, its menu and its clicks. Shows the eye as soon as it is made, follows the
// model's session and scheme with the icon once attached, routes each click (panel, menu
// or Keep Awake, as the settings say), and builds a fresh menu every time one opens. What
// belongs to the rest of the shell (the panel, the settings, the about box) it asks for
// with signals.
class TrayController : public QObject {
    Q_OBJECT

public:
    // `popover` is the panel's; the menu gives way to it.
    explicit TrayController(Popover& popover, QObject* parent = nullptr);
    ~TrayController() override;

    // Puts the icon in the tray, a moment later: once it is known whether the tray shows it
    // over D-Bus.
    void show();
    // Follows `model` from now on; it must outlive this. Waits run on the model's clock.
    void attach(AppModel& model);

    void clicked(const std::optional<TrayClick>& click);
    // Closes the panel and opens the menu, once the panel's focus has gone.
    void showMenu();
    void updateIcon();

    StatusItem* statusItem() const { return m_statusItem; }
    // Whether a host shows the icon over D-Bus: it then gives no place for the icon.
    bool overDBus() const { return m_exported != nullptr; }
    QMenu* openMenu() const;
    // The menu handed to a StatusNotifierItem host; none on other trays.
    QMenu* exportedMenu() const { return m_exported.get(); }
    // Whether the icon has been clicked since the launch.
    bool clickedSinceLaunch() const { return m_clickedSinceLaunch; }
    // The click behind the latest panelToggleRequested(); none when the menu asked.
    const std::optional<TrayClick>& panelClick() const { return m_panelClick; }

Q_SIGNALS:
    void panelToggleRequested();
    void settingsRequested();
    void aboutRequested();

private:
    void showMenuWhenSettled();
    void popUpMenu();
    void act(const QAction* action);
    void showWhenHostKnown();
    // Whether a press at `global` (outside the open panel) was on the icon.
    bool onIcon(const QPoint& global) const;
    void refillExported();
    // After the session bus came back: the item shown again.
    void showAgain();

    Popover& m_popover;
    AppModel* m_model = nullptr;
    StatusItem* m_statusItem = nullptr;
    bool m_exportedDark = false;
    std::optional<MenuState> m_exportedState;
    QPointer<QMenu> m_menu;
    std::unique_ptr<QMenu> m_exported;
    // Holds a menu back until the focus of a window of ours that just closed has gone.
    std::unique_ptr<ClockTimer> m_menuWait;
    bool m_clickedSinceLaunch = false;
    std::optional<TrayClick> m_panelClick;
    bool m_followsBus = false;
};
