// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TrayDBusTypes.h"

#include <QDBusAbstractAdaptor>
#include <QDBusVariant>
#include <QList>
#include <QString>
#include <QStringList>

// Declares the D-Bus side of the menu: Qt exports the properties, public slots and signals of an
// adaptor under the interface name given in its class info. The properties are constants, while
// the slots get their answers from the exporter. Names and signatures here are therefore the wire
// protocol, and changing one changes what a menu host can call.
class DBusMenuExporter;

// com.canonical.dbusmenu on the bus, answered from DBusMenuExporter's list.
class DBusMenuAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    // The exporter also becomes the QObject parent, which an adaptor needs to be exported with
    // that object and which deletes it.
    explicit DBusMenuAdaptor(DBusMenuExporter* exporter);

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public Q_SLOTS:
    // QtDBus sends a non-const reference parameter as a further output, so the reply holds the
    // revision first and then the layout.
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   DBusMenuLayout& layout);
    QList<DBusMenuItem> GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<DBusMenuEvent>& events);
    bool AboutToShow(int id);
    // `idErrors` is a second output too, after the returned list.
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

Q_SIGNALS:
    void ItemsPropertiesUpdated(const QList<DBusMenuItem>& updatedProps,
                                const QList<DBusMenuRemoved>& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    // Private and not a slot, so it is not callable over the bus.
    void refuse(int id);

    // Not owned; it is the parent, so it outlives the calls made here.
    DBusMenuExporter* m_exporter;
};
