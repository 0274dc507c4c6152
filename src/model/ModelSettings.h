#pragma once

#include <QVariant>

#include <optional>
#include <span>

class AppModel;
class PreferencesStore;

// The fifteen settings: their keys, registered defaults, load rules, stored form and
// the side effect that follows each write. One table drives all four.
class ModelSettings {
public:
    // Registers the defaults and loads every setting into the model, in table order.
    static void load(AppModel& model, PreferencesStore& store);

    // Writes the model's current value of `key` and runs that setting's side effect.
    static void writeThrough(AppModel& model, PreferencesStore& store, const char* key);

    enum class SideEffect { none, holdAgain, refreshDesktop, resetBaseline, applyAppearance };

    struct Setting {
        const char* key;
        QVariant (*registeredDefault)();
        void (*load)(AppModel&, const PreferencesStore&, const QString& key);
        void (*write)(const AppModel&, PreferencesStore&, const QString& key);
        SideEffect effect;
    };

    static std::span<const Setting> table();

    // The archive folder for a stored value: the default archive when there is none, or
    // when it is empty or relative (which would put the archive wherever the program was
    // started from, and make records that undo cannot follow); logged then.
    static QString archiveFolder(const std::optional<QString>& stored);
};
