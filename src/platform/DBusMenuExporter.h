// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TrayDBusTypes.h"
#include "TrayMenuEntry.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class DBusMenuAdaptor;

// A menu served over D-Bus (com.canonical.dbusmenu) for a tray host to draw. It holds a
// plain description of the entries; whoever owns the real menu fills it again when the host
// is about to show it, and hears which entry the host chose.
class DBusMenuExporter : public QObject, protected QDBusContext {
    Q_OBJECT
    friend class DBusMenuAdaptor; // answers in this object's context (see StatusNotifierItem)

public:
    explicit DBusMenuExporter(QObject* parent = nullptr);
    ~DBusMenuExporter() override;

    // Serves the menu at `path` on `bus` (an earlier bus is let go); false when the path is taken.
    bool publish(const QDBusConnection& bus, const QString& path);
    QString path() const { return m_path; }

    // A different list tells the host to read the layout again.
    void setEntries(std::vector<TrayMenuEntry> entries);
    const std::vector<TrayMenuEntry>& entries() const { return m_entries; }
    uint revision() const { return m_revision; }

    // What the host asks for, answered from the list.
    DBusMenuLayout layout(int parentId, int depth, const QStringList& names) const;
    std::optional<QVariantMap> properties(int id, const QStringList& names) const;
    bool has(int id) const;
    // The host is about to show `id` (0: the menu itself); true when the layout changed meanwhile.
    bool prepare(int id);
    // A host event: "clicked" on an entry chooses it, "opened" prepares it.
    bool handleEvent(int id, const QString& eventId);

Q_SIGNALS:
    // Emitted from within the host's call: a change made in the slot reaches the host's answer.
    void aboutToShow(int id);
    // The host chose entry `id`.
    void triggered(int id);
    // The host shows menu `id` (0: the menu itself) now; a host may also ask it to be
    // prepared (aboutToShow) when it merely reads it.
    void opened(int id);
    void layoutUpdated(uint revision, int parentId);

private:
    // Answers the call being handled with an error: no entry `id`.
    void refuse(int id);
    const TrayMenuEntry* find(int id) const;

    std::vector<TrayMenuEntry> m_entries;
    uint m_revision = 1;
    QString m_path;
    QDBusConnection m_bus;
    DBusMenuAdaptor* m_adaptor = nullptr;
};
