#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The program's look: follow the desktop, or force light or dark. Stored in the settings.
namespace AppearanceOption {
Q_NAMESPACE
enum class Appearance { system = 0, light = 1, dark = 2 };
Q_ENUM_NS(Appearance)
} // namespace AppearanceOption
using Appearance = AppearanceOption::Appearance;

inline std::optional<Appearance> appearanceFromInt(qint64 value) {
    if (value < 0 || value > 2)
        return std::nullopt;
    return Appearance(value);
}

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
