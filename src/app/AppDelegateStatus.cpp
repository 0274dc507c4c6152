#include "AppDelegate.h"
#include "AppModel.h"
#include "MenuState.h"
#include "Popover.h"
#include "ShellLog.h"
#include "StatusItem.h"
#include "StatusMenu.h"
#include "StatusText.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QWindow>

// The tray icon, its clicks and its menu.

void AppDelegate::statusClicked(const std::optional<TrayClick>& click) {
    m_clickedSinceLaunch = true;
    const ClickRoute route = ClickRouting::route(click, model().clickAction());
    qCDebug(shellLog) << "click" << (click ? (click->rightButton ? "right" : "left") : "none")
                      << (click ? int(click->modifiers) : 0) << "route" << int(route);
    switch (route) {
    case ClickRoute::menu:
        showMenu();
        break;
    case ClickRoute::panel:
        // The click that closed the panel by landing outside it is not also one that
        // opens it again.
        if (!m_popover->justClosed())
            togglePopover();
        break;
    case ClickRoute::toggleAwake:
        model().toggleAwake();
        break;
    }
}

namespace {

// Whether the window that had the keyboard has gone and the window system has not yet
// said so. On X11 that word comes a moment later (Qt waits for a focus-in elsewhere
// first), and the application's deactivation then closes every popup open by then,
// a menu that has just appeared among them.
bool focusLeaving() {
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    const QWindow* focus = QGuiApplication::focusWindow();
    return !focus || !focus->isVisible();
}

} // namespace

void AppDelegate::showMenu() {
    m_popover->dismiss();
    if (m_menu)
        m_menu->close(); // and deleted
    m_menu = nullptr;
    if (!m_statusItem)
        return;
    showMenuWhenSettled();
}

void AppDelegate::showMenuWhenSettled() {
    // The panel is fading out, or has just closed and still holds the focus: a menu shown
    // now would be closed with it. It comes when the panel has gone and the focus left.
    if (m_popover->isVisible() || focusLeaving()) {
        if (!m_menuWait.isActive())
            qCDebug(shellLog) << "focus leaving: the menu waits";
        m_menuWait.start();
        return;
    }
    popUpMenu();
}

void AppDelegate::popUpMenu() {
    m_menuWait.stop();
    if (!m_statusItem)
        return;
    if (m_menu)
        m_menu->close(); // and deleted
    m_menu = nullptr;
    QMenu* menu = StatusMenu::build(MenuState::of(model()), *this);
    m_menu = menu;
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    qCDebug(shellLog).noquote() << "menu" << titles.join(QLatin1Char('|'));
    m_statusItem->popUp(menu);
}

void AppDelegate::updateIcon() {
    if (!m_statusItem)
        return;
    const bool awake = model().awake();
    m_statusItem->update(awake, model().darkScheme(), StatusText::tooltip(awake, model().remainingText()));
}

void AppDelegate::menuToggleAwake() {
    model().toggleAwake();
}

void AppDelegate::menuAwakeFor(const QAction& item) {
    model().startAwake(item.data().toInt());
}

void AppDelegate::menuTidy() {
    model().tidy(false);
}

void AppDelegate::menuUndo() {
    model().undoLastTidy();
}

void AppDelegate::menuArchive() {
    model().openArchive();
}

void AppDelegate::menuPanel() {
    togglePopover();
}

void AppDelegate::menuSettings() {
    openSettings();
}

void AppDelegate::menuToggleLogin() {
    // Asked again: the entry may have been changed elsewhere since the menu opened.
    model().setLaunchAtLogin(!model().launchAtLogin());
}

void AppDelegate::menuAbout() {
    showAbout();
}

void AppDelegate::menuQuit() {
    QCoreApplication::quit();
}
