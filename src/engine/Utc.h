// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QTimeZone>
#endif

// UTC for the QDateTime calls that take a time zone, in one form on every Qt we build with:
// Qt 6.8 deprecates Qt::UTC there, and Qt 6.4 has no QTimeZone::UTC (its QTimeZone::utc()
// is a zone like any other, whose dates print "+00:00" where ours print "Z").
namespace Utc {

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
inline QTimeZone zone() {
    return QTimeZone(QTimeZone::UTC);
}
#else
constexpr Qt::TimeSpec zone() {
    return Qt::UTC;
}
#endif

} // namespace Utc
