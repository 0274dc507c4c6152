// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportedMenu.h"
#include "DBusMenuExporter.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

namespace {

// Copies a QMenu tree into TrayMenuEntry values for the DBusMenuExporter and turns the host's
// requests back into calls on the menu's actions. Changes seen by the event filter queue one
// refresh, which reads the whole tree again. idOf gives each action a number that stays the same
// while the action lives; aboutToShow and triggered use it to find the action the host means.
constexpr int iconSize = 16;

} // namespace

ExportedMenu::ExportedMenu(QMenu& menu, DBusMenuExporter& exporter, QObject* parent)
    : QObject(parent)
    , m_menu(&menu)
    , m_exporter(exporter) {
    connect(&exporter, &DBusMenuExporter::aboutToShow, this, &ExportedMenu::aboutToShow);
    connect(&exporter, &DBusMenuExporter::triggered, this, &ExportedMenu::triggered);
    // Only the root is followed here; entriesOf follows submenus as refresh reaches them.
    follow(menu);
    refresh();
}

void ExportedMenu::follow(QMenu& menu) {
    // entriesOf comes by on every refresh, so the mark keeps the filter from being installed
    // again.
    if (menu.property("sorvanelFollowed").toBool())
        return;
    menu.setProperty("sorvanelFollowed", true);
    menu.installEventFilter(this);
}

bool ExportedMenu::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
        // A refill adds and removes many: the host hears of them together.
        if (!m_refreshQueued) {
            m_refreshQueued = true;
            // Runs once control is back in the event loop; changes until then find the flag set
            // and queue nothing.
            QTimer::singleShot(0, this, &ExportedMenu::refresh);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

int ExportedMenu::idOf(QAction* action) {
    if (const auto known = m_ids.constFind(action); known != m_ids.constEnd())
        return *known;
    // Numbers start at 1 and are not reused, as 0 stands for the root menu in aboutToShow.
    const int id = m_nextId++;
    m_ids.insert(action, id);
    m_actions.insert(id, action);
    // The pointer serves only as a key here. Were it left in m_ids, a new action at the same
    // address would inherit the old number.
    connect(action, &QObject::destroyed, this, [this, action, id] {
        m_ids.remove(action);
        m_actions.remove(id);
    });
    return id;
}

std::vector<TrayMenuEntry> ExportedMenu::entriesOf(QMenu& menu) {
    std::vector<TrayMenuEntry> entries;
    for (QAction* action : menu.actions()) {
        TrayMenuEntry entry;
        entry.id = idOf(action);
        entry.separator = action->isSeparator();
        entry.label = action->text();
        entry.enabled = action->isEnabled();
        entry.visible = action->isVisible();
        entry.checkable = action->isCheckable();
        entry.checked = action->isChecked();
        entry.exclusive = action->actionGroup() && action->actionGroup()->isExclusive();
        const QIcon icon = action->icon();
        if (!icon.isNull() && !entry.separator) {
            entry.iconName = icon.name();
            if (entry.iconName.isEmpty()) {
                // Kept by cache key, so an unchanged icon is encoded once and not on every
                // refresh.
                QByteArray& png = m_iconData[icon.cacheKey()];
                if (png.isEmpty()) {
                    QBuffer buffer(&png);
                    buffer.open(QIODevice::WriteOnly);
                    icon.pixmap(QSize(iconSize, iconSize), 1.0).save(&buffer, "PNG");
                }
                entry.iconPng = png;
            }
        }
        if (QMenu* submenu = action->menu()) {
            follow(*submenu);
            entry.children = entriesOf(*submenu);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<TrayMenuEntry> ExportedMenu::entries() {
    return m_menu ? entriesOf(*m_menu) : std::vector<TrayMenuEntry>{};
}

void ExportedMenu::refresh() {
    // Cleared before the menu is read, so that a later change can queue another refresh.
    m_refreshQueued = false;
    m_exporter.setEntries(entries());
}

void ExportedMenu::aboutToShow(int id) {
    if (!m_menu)
        return;
    QMenu* menu = m_menu;
    if (id != 0) {
        // An unknown number or a deleted action gives null, and the request is then ignored.
        const QPointer<QAction> action = m_actions.value(id);
        menu = action ? action->menu() : nullptr;
    }
    if (!menu)
        return;
    // Filled again here, within the host's call, so that its answer holds the new entries.
    Q_EMIT menu->aboutToShow();
    refresh();
}

void ExportedMenu::triggered(int id) {
    const QPointer<QAction> action = m_actions.value(id);
    // The host's copy may be older than the menu, so the state is checked again here.
    if (!action || !action->isEnabled())
        return;
    // After the host's call: what the entry does may rebuild this very menu.
    QTimer::singleShot(0, action, [action] {
        if (action)
            action->trigger();
    });
}
