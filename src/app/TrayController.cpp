// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayController.h"
#include "AppModel.h"
#include "Desktop.h"
#include "DesktopSide.h"
#include "EyeGeometry.h"
#include "MenuState.h"
#include "Popover.h"
#include "SessionBus.h"
#include "ShellLog.h"
#include "StatusItem.h"
#include "StatusMenu.h"
#include "StatusText.h"

#include <QAction>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QWindow>

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

// How long a menu waits at most for the focus of a closed window to leave; X11 takes
// about 0.4 s to say it has.
constexpr std::chrono::milliseconds menuWaitLimit{700};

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

TrayController::TrayController(Popover& popover, QObject* parent)
    : QObject(parent)
    , m_popover(popover) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] {
        // After the deactivation has closed what it closes.
        if (m_menuWait) {
            m_menuWait.reset();
            QTimer::singleShot(0, this, &TrayController::popUpMenu);
        }
    });
    // The press that closes the panel goes no further; on the icon, a right or middle
    // click is still the click it was meant to be (a left one only closes).
    connect(&m_popover, &Popover::pressedOutside, this,
            [this](Qt::MouseButton button, const QPoint& global, Qt::KeyboardModifiers modifiers) {
                if ((button != Qt::RightButton && button != Qt::MiddleButton) || !m_statusItem ||
                    !onIcon(global))
                    return;
                clicked(TrayClick::plain(button == Qt::RightButton ? TrayButton::right : TrayButton::middle,
                                         modifiers));
            });
    connect(&m_popover, &Popover::closed, this, [this] {
        if (m_menuWait)
            QTimer::singleShot(0, this, &TrayController::showMenuWhenSettled);
    });
}

bool TrayController::onIcon(const QPoint& global) const {
    const QRect icon = m_statusItem ? m_statusItem->geometry() : QRect();
    if (icon.isValid() && !icon.isEmpty())
        return icon.contains(global);
    // A host that shows the icon over D-Bus does not say where: it lies on one of the
    // desktop's panels, and the host never sees a press the open panel takes.
    const QList<QRect> panels = Desktop::panelStrips();
    return std::any_of(panels.begin(), panels.end(),
                       [&](const QRect& panel) { return panel.contains(global); });
}

TrayController::~TrayController() {
    delete m_menu;
}

void TrayController::showWhenHostKnown() {
    // The icon is shown over D-Bus (StatusNotifierItem) when a host has registered with the
    // watcher, as asked here; such a host draws the item's menu itself and never asks for one
    // to be popped up, so it gets one over D-Bus (DBusMenu). Some hosts read the item's menu
    // only once, when it first appears: the icon is shown once the menu is in place. XEmbed
    // trays keep the menu that opens on a right click.
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments(
        {QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("IsStatusNotifierHostRegistered")});
    auto* watcher = new QDBusPendingCallWatcher(SessionBus::connection().asyncCall(get, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!m_statusItem)
            return;
        if (!reply.isError() && reply.value().variant().toBool() && !m_exported) {
            m_exported = std::make_unique<QMenu>();
            m_exported->setObjectName(QStringLiteral("ExportedMenu"));
            connect(m_exported.get(), &QMenu::aboutToShow, this, [this] {
                refillExported();
                qCDebug(shellLog).noquote() << "exported menu" << StatusMenu::titles(*m_exported);
            });
            refillExported();
            m_statusItem->exportMenu(m_exported.get());
            qCDebug(shellLog) << "menu exported to the tray host";
        }
        m_statusItem->show();
    });
}

void TrayController::refillExported() {
    if (!m_exported || !m_model)
        return;
    // Rebuilt only when it would show something else: a host that is opening the menu as it
    // hears of a new layout may drop the menu it was opening.
    const MenuState state = MenuState::of(*m_model);
    const bool dark = m_statusItem && m_statusItem->dark();
    if (m_exportedState && *m_exportedState == state && m_exportedDark == dark)
        return;
    m_exportedState = state;
    m_exportedDark = dark;
    // The host draws the menu in its own colours, most likely its panel's: the symbols drawn
    // here take the icon's colour, which was chosen for that panel.
    QPalette palette = m_exported->palette();
    palette.setColor(QPalette::WindowText, EyeGeometry::menuBarColour(dark));
    m_exported->setPalette(palette);
    StatusMenu::fill(*m_exported, state);
    // A host's choice arrives as the action's trigger; the menu itself may not say.
    const auto follow = [this](QMenu& menu, const auto& self) -> void {
        for (QAction* action : menu.actions()) {
            if (QMenu* submenu = action->menu())
                self(*submenu, self);
            else
                connect(action, &QAction::triggered, this, [this, action] { act(action); });
        }
    };
    follow(*m_exported, follow);
}

void TrayController::show() {
    if (m_statusItem)
        return;
    if (!m_followsBus) {
        m_followsBus = true;
        connect(&SessionBus::instance(), &SessionBus::reconnected, this, &TrayController::showAgain);
    }
    m_statusItem = new StatusItem(this);
    // Hosts that colour a symbolic icon for their own bar get the eye by name too: the bar's
    // colour is theirs to know.
    if (Desktop::hostRecoloursSymbolicIcons())
        m_statusItem->setIconStyle(StatusItem::IconStyle::symbolic);
    connect(m_statusItem, &StatusItem::clicked, this, &TrayController::clicked);
    // GNOME's host opens its menu on a single click, taking no focus from an X window: the
    // panel under it would stay open.
    connect(m_statusItem, &StatusItem::menuOpened, this, [this] {
        if (!m_popover.shown())
            return;
        qCDebug(shellLog) << "panel closes: the tray host opened the menu";
        m_popover.dismiss();
    });
    showWhenHostKnown();
}

void TrayController::showAgain() {
    // Only an item shown over D-Bus went with the bus; an XEmbed icon stays where it is.
    if (!m_statusItem || !m_exported)
        return;
    qCDebug(shellLog) << "tray item shown again on the new bus";
    m_statusItem->showOnNewBus();
    updateIcon();
}

void TrayController::attach(AppModel& model) {
    m_model = &model;
    // The icon shows the session and the desktop's side; its tooltip counts down.
    const AwakeSession& session = model.awake();
    for (auto signal : {&AwakeSession::activeChanged, &AwakeSession::untilChanged, &AwakeSession::nowChanged})
        connect(&session, signal, this, &TrayController::updateIcon);
    connect(&model, &AppModel::desktopDarkChanged, this, &TrayController::updateIcon);
    connect(Desktop::notifier(), &DesktopSide::changed, this, &TrayController::updateIcon);
    updateIcon();
    // For hosts that show the exported menu without saying so first. Queued: a change often
    // comes from an entry of that menu, which is rebuilt once that entry's trigger has run.
    for (auto signal : {&AwakeSession::activeChanged, &AwakeSession::untilChanged, &AwakeSession::nowChanged})
        connect(&session, signal, this, &TrayController::refillExported, Qt::QueuedConnection);
    for (auto signal : {&TidyState::tidyingChanged, &TidyState::lastTidyChanged, &TidyState::undoingChanged})
        connect(&model.tidyState(), signal, this, &TrayController::refillExported, Qt::QueuedConnection);
    connect(&model, &AppModel::launchAtLoginChanged, this, &TrayController::refillExported,
            Qt::QueuedConnection);
    refillExported();
}

void TrayController::clicked(const std::optional<TrayClick>& click) {
    m_clickedSinceLaunch = true;
    if (!m_model)
        return;
    const ClickRoute route = ClickRouting::route(click, m_model->settings().clickAction());
    static const char* const buttons[] = {"left", "right", "middle"};
    qCDebug(shellLog) << "click" << (click ? buttons[int(click->button)] : "none")
                      << (click ? int(click->modifiers) : 0) << "route" << int(route);
    switch (route) {
    case ClickRoute::menu:
        showMenu();
        break;
    case ClickRoute::panel:
        // The click that closed the panel by landing outside it is not also one that
        // opens it again.
        if (!m_popover.justClosed()) {
            m_panelClick = click;
            Q_EMIT panelToggleRequested();
        }
        break;
    case ClickRoute::toggleAwake:
        m_model->toggleAwake();
        break;
    }
}

void TrayController::showMenu() {
    m_popover.dismiss();
    if (m_menu)
        m_menu->close(); // and deleted
    m_menu = nullptr;
    if (!m_statusItem)
        return;
    showMenuWhenSettled();
}

QMenu* TrayController::openMenu() const {
    return m_menu;
}

void TrayController::showMenuWhenSettled() {
    // The panel is fading out, or has just closed and still holds the focus: a menu shown
    // now would be closed with it. It comes when the panel has gone and the focus left.
    if (!m_model)
        return;
    if (m_popover.isVisible() || focusLeaving()) {
        if (!m_menuWait)
            qCDebug(shellLog) << "focus leaving: the menu waits";
        m_menuWait = m_model->clock().schedule(menuWaitLimit, false, [this] { popUpMenu(); });
        return;
    }
    popUpMenu();
}

void TrayController::popUpMenu() {
    m_menuWait.reset();
    if (!m_statusItem || !m_model)
        return;
    if (m_menu)
        m_menu->close(); // and deleted
    m_menu = nullptr;
    QMenu* menu = StatusMenu::build(MenuState::of(*m_model));
    connect(menu, &QMenu::triggered, this, &TrayController::act);
    m_menu = menu;
    qCDebug(shellLog).noquote() << "menu" << StatusMenu::titles(*menu);
    m_statusItem->popUp(menu);
}

void TrayController::act(const QAction* action) {
    const std::optional<MenuEntry> entry = action ? StatusMenu::entry(*action) : std::nullopt;
    if (!entry || !m_model)
        return;
    switch (*entry) {
    case MenuEntry::toggleAwake:
        m_model->toggleAwake();
        break;
    case MenuEntry::awakeFor:
        m_model->startAwake(StatusMenu::minutes(*action));
        break;
    case MenuEntry::tidy:
        m_model->tidy(false);
        break;
    case MenuEntry::undo:
        m_model->undoLastTidy();
        break;
    case MenuEntry::archive:
        m_model->openArchive();
        break;
    case MenuEntry::panel:
        m_panelClick.reset();
        Q_EMIT panelToggleRequested();
        break;
    case MenuEntry::settings:
        Q_EMIT settingsRequested();
        break;
    case MenuEntry::login:
        // Asked again: the entry may have been changed elsewhere since the menu opened.
        m_model->setLaunchAtLogin(!m_model->launchAtLogin());
        break;
    case MenuEntry::about:
        Q_EMIT aboutRequested();
        break;
    case MenuEntry::quit:
        QCoreApplication::quit();
        break;
    }
}

void TrayController::updateIcon() {
    if (!m_statusItem || !m_model)
        return;
    const bool awake = m_model->awake().active();
    // The icon is drawn on the desktop's panel: its colour follows the desktop, not the
    // appearance chosen for the program's own windows; where the desktop is known to draw
    // its bar in a colour of its own (GNOME's is dark in either scheme), that colour.
    m_statusItem->update(awake, Desktop::barDark().value_or(m_model->desktopDark()),
                         StatusText::tooltip(awake, m_model->awake().remainingText()));
    if (m_exported && m_statusItem->dark() != m_exportedDark)
        refillExported();
}
