/*
 * Moves settings between the model's fields and the preferences store through one static table,
 * whose rows pair a key with a default, a loader, a writer and a side effect. At load, defaults
 * are registered first and the fields filled second, with no side effects run. A later change goes
 * the other way: the model's field is set first, then writeThrough() finds the row by key, stores
 * the field and triggers what depends on it, such as a renewed power hold or a desktop refresh.
 */
#include "ModelSettings.h"
#include "AppModel.h"
#include "PreferencesStore.h"
#include "Tidier.h"

#include <QDebug>
#include <QDir>

#include <cstring>

QString ModelSettings::archiveFolder(const std::optional<QString>& stored) {
    if (!stored)
        return Tidier::defaultArchive();
    // An empty string is not absolute either, so it takes this branch too. Only the form of the
    // path is checked, not whether the folder exists: "Archive" gives the default, "/srv/Archive"
    // passes unchanged.
    if (!QDir::isAbsolutePath(*stored)) {
        qWarning().noquote() << QStringLiteral("Sorvanel: the archive folder \"%1\" is not a full path; "
                                               "the default archive is used")
                                    .arg(*stored);
        return Tidier::defaultArchive();
    }
    return *stored;
}

// The rows are lambdas inside a member function, so they may set the model's fields
// directly: loading must not run the write-through.
std::span<const ModelSettings::Setting> ModelSettings::table() {
    using M = AppModel;
    using D = const PreferencesStore;
    // Built once, on the first call; the returned span points into this static array and so stays
    // valid afterwards. The lambdas capture nothing, which lets them convert to the plain function
    // pointers in Setting: a row gets the model, store and key as arguments and holds no state.
    static const Setting rows[] = {
        {"defaultMinutes", [] { return QVariant(0); },
         [](M& m, D& d, const QString& k) { m.m_defaultMinutes = int(d.integer(k)); },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, m.m_defaultMinutes); },
         SideEffect::none},
        {"keepDisplayOn", [] { return QVariant(true); },
         [](M& m, D& d, const QString& k) { m.m_keepDisplayOn = d.boolean(k); },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, m.m_keepDisplayOn); },
         SideEffect::holdAgain},
        {"stopOnSleep", [] { return QVariant(true); },
         [](M& m, D& d, const QString& k) { m.m_stopOnSleep = d.boolean(k); },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, m.m_stopOnSleep); },
         SideEffect::none},
        {"awakeOnLaunch", [] { return QVariant(false); },
         [](M& m, D& d, const QString& k) { m.m_awakeOnLaunch = d.boolean(k); },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, m.m_awakeOnLaunch); },
         SideEffect::none},
        {"clickAction", [] { return QVariant(0); },
         [](M& m, D& d, const QString& k) {
             // A number that clickActionFromInt() does not accept becomes the panel action, so the
             // field always gets a usable option.
             m.m_clickAction = clickActionFromInt(d.integer(k)).value_or(ClickAction::panel);
         },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, int(m.m_clickAction)); },
         SideEffect::none},
        {"archivePath", [] { return QVariant(Tidier::defaultArchive()); },
         [](M& m, D& d, const QString& k) { m.m_archivePath = ModelSettings::archiveFolder(d.string(k)); },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, m.m_archivePath); },
         SideEffect::refreshDesktop},
        {"sortByKind", [] { return QVariant(false); },
         [](M& m, D& d, const QString& k) { m.m_sortByKind = d.boolean(k); },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, m.m_sortByKind); },
         SideEffect::none},
        {"leaveFolders", [] { return QVariant(false); },
         [](M& m, D& d, const QString& k) { m.m_leaveFolders = d.boolean(k); },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, m.m_leaveFolders); },
         SideEffect::refreshDesktop},
        {"minAgeDays", [] { return QVariant(0); },
         [](M& m, D& d, const QString& k) { m.m_minAgeDays = int(d.integer(k)); },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, m.m_minAgeDays); },
         SideEffect::refreshDesktop},
        {"keepNames", [] { return QVariant(QStringList()); },
         [](M& m, D& d, const QString& k) { m.m_keepNames = d.stringList(k).value_or(QStringList()); },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, m.m_keepNames); },
         SideEffect::refreshDesktop},
        {"autoTidy", [] { return QVariant(int(AutoTidy::daily)); },
         [](M& m, D& d, const QString& k) {
             // The fallback is off, not the registered daily: a number that autoTidyFromInt() does
             // not accept leaves the automatic tidy disabled instead of running it on a schedule
             // nobody chose.
             m.m_autoTidy = autoTidyFromInt(d.integer(k)).value_or(AutoTidy::off);
         },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, int(m.m_autoTidy)); },
         SideEffect::resetBaseline},
        {"autoHour", [] { return QVariant(4); },
         [](M& m, D& d, const QString& k) { m.m_autoHour = int(d.integer(k)); },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, m.m_autoHour); },
         SideEffect::resetBaseline},
        {"autoWeekday", [] { return QVariant(2); },
         [](M& m, D& d, const QString& k) { m.m_autoWeekday = int(d.integer(k)); },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, m.m_autoWeekday); },
         SideEffect::resetBaseline},
        {"grouping", [] { return QVariant(int(Grouping::day)); },
         [](M& m, D& d, const QString& k) {
             // Fallback and registered default agree here, so an unaccepted number reads like a
             // key that was never set.
             m.m_grouping = groupingFromInt(d.integer(k)).value_or(Grouping::day);
         },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, int(m.m_grouping)); },
         SideEffect::none},
        {"appearance", [] { return QVariant(int(Appearance::system)); },
         [](M& m, D& d, const QString& k) {
             m.m_appearance = appearanceFromInt(d.integer(k)).value_or(Appearance::system);
         },
         [](const M& m, PreferencesStore& d, const QString& k) { d.set(k, int(m.m_appearance)); },
         SideEffect::applyAppearance},
    };
    return rows;
}

void ModelSettings::load(AppModel& model, PreferencesStore& store) {
    QList<std::pair<QString, QVariant>> defaults;
    for (const Setting& setting : table())
        defaults.append({QLatin1String(setting.key), setting.registeredDefault()});
    // Has to come before the second pass: the loaders of numbers and booleans take what the store
    // returns and have no fallback of their own.
    store.registerDefaults(defaults);
    for (const Setting& setting : table())
        setting.load(model, store, QLatin1String(setting.key));
}

// The value is read from the model, not passed in, so the caller must have updated the field
// already. Keys are compared by content, and the first match ends the search; a key that is not in
// the table writes nothing and runs no side effect.
void ModelSettings::writeThrough(AppModel& model, PreferencesStore& store, const char* key) {
    for (const Setting& setting : table()) {
        if (std::strcmp(setting.key, key) != 0)
            continue;
        // Written before the side effect, so that code run by the effect finds store and model in
        // agreement.
        setting.write(model, store, QLatin1String(setting.key));
        switch (setting.effect) {
        case SideEffect::none:
            break;
        // Without a running session the new choice is just stored. During one, the hold is asked
        // for again with the new value, and a false result is passed on to holdRefused().
        case SideEffect::holdAgain:
            // Only the display choice changes; the session and its timer stay as they are.
            if (model.m_awake && !model.m_power.hold(model.m_keepDisplayOn))
                model.holdRefused();
            break;
        case SideEffect::refreshDesktop:
            model.refreshDesktop();
            break;
        // Schedule::slotIsDue() counts a slot only when it is later than the baseline. If the
        // daily hour is changed from 12 to 4 at 10:00, today's 4:00 slot lies before the new
        // baseline and does not fall due at once.
        case SideEffect::resetBaseline:
            store.set(QStringLiteral("autoBaseline"), model.m_clock.now());
            break;
        case SideEffect::applyAppearance:
            model.updateScheme();
            break;
        }
        return;
    }
}
