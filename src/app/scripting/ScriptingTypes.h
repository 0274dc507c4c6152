// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>

// One line of a dry run on the bus, (ss): the item's path and the path it would take.
struct PlannedMove {
    QString item;
    QString target;
};
using PlannedMoves = QList<PlannedMove>;

inline QDBusArgument& operator<<(QDBusArgument& argument, const PlannedMove& move) {
    argument.beginStructure();
    argument << move.item << move.target;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, PlannedMove& move) {
    argument.beginStructure();
    argument >> move.item >> move.target;
    argument.endStructure();
    return argument;
}

Q_DECLARE_METATYPE(PlannedMove)
