// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TrayMenuEntry.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <vector>

class DBusMenuExporter;
class QAction;
class QMenu;

// Keeps a tray host's copy of a QMenu (DBusMenuExporter) in step with the menu: its entries
// as they change, the menu's aboutToShow when the host is about to show it (where the shell
// refills it), and the host's choice as the entry's trigger.
class ExportedMenu : public QObject {
    Q_OBJECT

public:
    ExportedMenu(QMenu& menu, DBusMenuExporter& exporter, QObject* parent = nullptr);

    // The menu as the host gets it.
    std::vector<TrayMenuEntry> entries();
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<TrayMenuEntry> entriesOf(QMenu& menu);
    int idOf(QAction* action);
    void follow(QMenu& menu);
    void aboutToShow(int id);
    void triggered(int id);

    QPointer<QMenu> m_menu;
    DBusMenuExporter& m_exporter;
    QHash<QAction*, int> m_ids;
    QHash<int, QPointer<QAction>> m_actions;
    QHash<qint64, QByteArray> m_iconData;
    int m_nextId = 1;
    bool m_refreshQueued = false;
};
