// SPDX-License-Identifier: GPL-3.0-or-later
#include "DBusMenuAdaptor.h"
#include "DBusMenuExporter.h"

#include <QDBusMessage>

// Passes each menu call on to the exporter and keeps no menu state of its own. Calls about a
// single item hand an id they cannot serve to `refuse`, while the group calls carry on with the
// remaining ids. The exporter's layoutUpdated is relayed as the bus signal LayoutUpdated, with the
// same arguments.
DBusMenuAdaptor::DBusMenuAdaptor(DBusMenuExporter* exporter)
    : QDBusAbstractAdaptor(exporter)
    , m_exporter(exporter) {
    connect(exporter, &DBusMenuExporter::layoutUpdated, this, &DBusMenuAdaptor::LayoutUpdated);
}

void DBusMenuAdaptor::refuse(int id) {
    m_exporter->refuse(id);
}

uint DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                DBusMenuLayout& layout) {
    if (!m_exporter->has(parentId)) {
        refuse(parentId);
        // The slot must still return something after refusing; `layout` is left untouched.
        return 0;
    }
    layout = m_exporter->layout(parentId, recursionDepth, propertyNames);
    return m_exporter->revision();
}

QList<DBusMenuItem> DBusMenuAdaptor::GetGroupProperties(const QList<int>& ids,
                                                        const QStringList& propertyNames) {
    QList<DBusMenuItem> items;
    // Unknown ids are left out, so the answer can be shorter than the request: ids 1 and 99 with
    // no item 99 give one entry.
    for (const int id : ids)
        if (const std::optional<QVariantMap> properties = m_exporter->properties(id, propertyNames))
            items << DBusMenuItem{id, *properties};
    return items;
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString& name) {
    const std::optional<QVariantMap> properties = m_exporter->properties(id, {name});
    // Refused in two cases: there is no such item, or the item has no property of that name.
    if (!properties || !properties->contains(name)) {
        refuse(id);
        // An invalid QVariant has no D-Bus type and could not be sent, so a plain 0 fills the
        // return value.
        return QDBusVariant(QVariant(0));
    }
    return QDBusVariant(properties->value(name));
}

void DBusMenuAdaptor::Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp) {
    Q_UNUSED(data);
    Q_UNUSED(timestamp);
    if (!m_exporter->handleEvent(id, eventId))
        refuse(id);
}

// One failed event does not stop the others; the ids of those that failed are the answer.
QList<int> DBusMenuAdaptor::EventGroup(const QList<DBusMenuEvent>& events) {
    QList<int> errors;
    for (const DBusMenuEvent& event : events)
        if (!m_exporter->handleEvent(event.id, event.eventId))
            errors << event.id;
    return errors;
}

bool DBusMenuAdaptor::AboutToShow(int id) {
    if (!m_exporter->has(id)) {
        refuse(id);
        return false;
    }
    // In the dbusmenu protocol, true tells the caller that the menu changed and its layout should
    // be fetched again.
    return m_exporter->prepare(id);
}

// Sorts the ids three ways: unknown ones go to `idErrors`, those whose `prepare` returns true are
// returned, and the rest appear in neither list.
QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    QList<int> updated;
    for (const int id : ids) {
        if (!m_exporter->has(id))
            idErrors << id;
        else if (m_exporter->prepare(id))
            updated << id;
    }
    return updated;
}
