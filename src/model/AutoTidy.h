// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// How often the desktop is tidied by itself. The values are stored in the settings.
namespace AutoTidyOption {
Q_NAMESPACE
enum class AutoTidy { off = 0, daily = 1, weekly = 2, monthly = 3 };
Q_ENUM_NS(AutoTidy)
} // namespace AutoTidyOption
using AutoTidy = AutoTidyOption::AutoTidy;

inline QString autoTidyLabel(AutoTidy value) {
    switch (value) {
    case AutoTidy::off:
        return QStringLiteral("Off");
    case AutoTidy::daily:
        return QStringLiteral("Every day");
    case AutoTidy::weekly:
        return QStringLiteral("Every week");
    case AutoTidy::monthly:
        return QStringLiteral("Every month");
    }
    return {};
}
