// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// The program's look: follow the desktop, or force light or dark. Stored in the settings.
namespace AppearanceOption {
Q_NAMESPACE
enum class Appearance { system = 0, light = 1, dark = 2 };
Q_ENUM_NS(Appearance)
} // namespace AppearanceOption
using Appearance = AppearanceOption::Appearance;

inline QString appearanceLabel(Appearance value) {
    switch (value) {
    case Appearance::system:
        return QStringLiteral("Automatic");
    case Appearance::light:
        return QStringLiteral("Light");
    case Appearance::dark:
        return QStringLiteral("Dark");
    }
    return {};
}
