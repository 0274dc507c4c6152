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
#include <QMenu>

// The tray icon, its clicks and its menu.

void AppDelegate::statusClicked(const std::optional<TrayClick>& click) {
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

void AppDelegate::showMenu() {
    m_popover->dismiss();
    if (m_menu)
        m_menu->close();
    if (!m_statusItem)
        return;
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
