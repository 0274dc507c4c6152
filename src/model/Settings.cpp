// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"
#include "PreferencesStore.h"
#include "Tidier.h"

#include <QDebug>
#include <QDir>
#include <QMetaEnum>

#include <type_traits>

// One setting: its key, the field that holds it, its change signal, the registered
// default, and what follows a write. An enumeration stored as a number that names none of
// its options reads as `unknown`.
template<typename T>
struct Settings::Key {
    const char* name;
    // Pointers to members, not addresses, so that one shared table serves any Settings object;
    // load() and assign() apply them to `this`.
    T Settings::*field;
    void (Settings::*changed)();
    // A function rather than a value, so the default is worked out at each call, not when the
    // table is built.
    T (*fallback)();
    // Only announced, through written(); carrying it out is left to whoever receives that signal.
    Effect effect;
    // Called only when an enumeration is loaded. It must stay declared after `fallback`, because
    // members are initialised in declaration order and this one copies it.
    T (*unknown)() = fallback;
};

// The keys have different types and cannot share one array, so each is a member of its own and
// forEach() visits them with a generic callable.
struct Settings::Table {
    Key<int> defaultMinutes{"defaultMinutes", &Settings::m_defaultMinutes, &Settings::defaultMinutesChanged,
                            [] { return 0; }, Effect::none};
    Key<bool> keepDisplayOn{"keepDisplayOn", &Settings::m_keepDisplayOn, &Settings::keepDisplayOnChanged,
                            [] { return true; }, Effect::holdAgain};
    Key<bool> stopOnSleep{"stopOnSleep", &Settings::m_stopOnSleep, &Settings::stopOnSleepChanged,
                          [] { return true; }, Effect::none};
    Key<bool> awakeOnLaunch{"awakeOnLaunch", &Settings::m_awakeOnLaunch, &Settings::awakeOnLaunchChanged,
                            [] { return false; }, Effect::none};
    Key<ClickAction> clickAction{"clickAction", &Settings::m_clickAction, &Settings::clickActionChanged,
                                 [] { return ClickAction::panel; }, Effect::none};
    Key<QString> archivePath{"archivePath", &Settings::m_archivePath, &Settings::archivePathChanged,
                             [] { return Tidier::defaultArchive(); }, Effect::refreshDesktop};
    Key<bool> sortByKind{"sortByKind", &Settings::m_sortByKind, &Settings::sortByKindChanged,
                         [] { return false; }, Effect::none};
    Key<bool> leaveFolders{"leaveFolders", &Settings::m_leaveFolders, &Settings::leaveFoldersChanged,
                           [] { return false; }, Effect::refreshDesktop};
    Key<int> minAgeDays{"minAgeDays", &Settings::m_minAgeDays, &Settings::minAgeDaysChanged, [] { return 0; },
                        Effect::refreshDesktop};
    Key<QStringList> keepNames{"keepNames", &Settings::m_keepNames, &Settings::keepNamesChanged,
                               [] { return QStringList(); }, Effect::refreshDesktop};
    // A stored schedule that names none turns the automatic tidy off rather than on.
    Key<AutoTidy> autoTidy{"autoTidy",
                           &Settings::m_autoTidy,
                           &Settings::autoTidyChanged,
                           [] { return AutoTidy::daily; },
                           Effect::resetBaseline,
                           [] { return AutoTidy::off; }};
    Key<int> autoHour{"autoHour", &Settings::m_autoHour, &Settings::autoHourChanged, [] { return 4; },
                      Effect::resetBaseline};
    // The default 2 is Monday, with weekdays counted from 1 for Sunday as in Schedule.
    Key<int> autoWeekday{"autoWeekday", &Settings::m_autoWeekday, &Settings::autoWeekdayChanged,
                         [] { return 2; }, Effect::resetBaseline};
    Key<Grouping> grouping{"grouping", &Settings::m_grouping, &Settings::groupingChanged,
                           [] { return Grouping::day; }, Effect::none};
    Key<Appearance> appearance{"appearance", &Settings::m_appearance, &Settings::appearanceChanged,
                               [] { return Appearance::system; }, Effect::applyAppearance};

    // The bookkeeping keys, by their enumeration's order.
    const char* bookkeeping[3] = {"lastTidyDate", "autoBaseline", "welcomed"};

    // Every key, in table order.
    template<typename F>
    void forEach(F&& f) const {
        // A new Key must be added here too: without it the setting gets no registered default and
        // is not loaded at the start. The comma operator keeps the calls in this order.
        f(defaultMinutes), f(keepDisplayOn), f(stopOnSleep), f(awakeOnLaunch), f(clickAction);
        f(archivePath), f(sortByKind), f(leaveFolders), f(minAgeDays), f(keepNames);
        f(autoTidy), f(autoHour), f(autoWeekday), f(grouping), f(appearance);
    }
};

namespace {

// The form a value takes in the store: enumerations as their numbers.
template<typename T>
QVariant storedForm(const T& value) {
    // Must give the same form as store() below, so that a registered default and a written value
    // are read back alike.
    if constexpr (std::is_enum_v<T>)
        return int(value);
    else
        return QVariant::fromValue(value);
}

template<typename T>
void store(PreferencesStore& store, const QString& key, const T& value) {
    // The number is what load() reads back with integer() for an enumeration.
    if constexpr (std::is_enum_v<T>)
        store.set(key, int(value));
    else
        store.set(key, value);
}

} // namespace

const Settings::Table& Settings::table() {
    static const Table keys;
    return keys;
}

QList<Settings::Row> Settings::rows() {
    QList<Row> rows;
    table().forEach([&](const auto& key) {
        // Brings keys of different types into one row type, with the default as a QVariant;
        // Grouping::day, for example, goes in as its number.
        rows.append({key.name, storedForm(key.fallback()), key.effect});
    });
    return rows;
}

QString Settings::archiveFolder(const std::optional<QString>& stored) {
    // A missing value is the ordinary case and falls back without a log line; only a value that is
    // there but unusable is logged.
    if (!stored)
        return Tidier::defaultArchive();
    if (!QDir::isAbsolutePath(*stored)) {
        qWarning().noquote() << QStringLiteral("Sorvanel: the archive folder \"%1\" is not a full path; "
                                               "the default archive is used")
                                    .arg(*stored);
        return Tidier::defaultArchive();
    }
    return *stored;
}

Settings::Settings(PreferencesStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store) {
    PreferencesStore::Defaults defaults;
    for (const Row& row : rows())
        defaults.append({QLatin1String(row.key), row.fallback});
    // Has to come before the loads: load() reads numbers and switches without a default of its own
    // and counts on the registered one for a key that was not stored.
    m_store.registerDefaults(defaults);
    table().forEach([this](const auto& key) { load(key); });
}

Settings::~Settings() = default;

template<typename T>
void Settings::load(const Key<T>& key) {
    const QString name = QLatin1String(key.name);
    // Loading writes the field directly and emits neither the change signal nor written(), so
    // starting up triggers no effects.
    T& field = this->*key.field;
    if constexpr (std::is_same_v<T, int>) {
        field = m_store.integer(name);
    } else if constexpr (std::is_same_v<T, bool>) {
        field = m_store.boolean(name);
    } else if constexpr (std::is_same_v<T, QString>) {
        field = archiveFolder(m_store.string(name)); // the one text setting is the archive folder
    } else if constexpr (std::is_same_v<T, QStringList>) {
        field = m_store.stringList(name).value_or(QStringList());
    } else {
        // Stops the build when a Key is added with a type that has no branch above.
        static_assert(std::is_enum_v<T>);
        const int stored = m_store.integer(name);
        // valueToKey() returns null for a number that names no option. Such a number loads as
        // `off` for autoTidy, and as `day` for grouping, which has no `unknown` of its own.
        field = QMetaEnum::fromType<T>().valueToKey(stored) ? T(stored) : key.unknown();
    }
}

template<typename T>
void Settings::assign(const Key<T>& key, T value) {
    T& field = this->*key.field;
    // Compared before the move below, which overwrites the old value.
    const bool differs = !(field == value);
    // The field is set before the signal goes out, so a slot reads the new value. From here on use
    // `field`: `value` has been moved from, and a slot that sets the same setting again leaves its
    // newer value in `field`, which is then what gets stored.
    field = std::move(value);
    if (differs)
        Q_EMIT(this->*key.changed)();
    // Stored all the same: a value that loaded as another (a number that names no
    // option) is put right in the file.
    store(m_store, QLatin1String(key.name), field);
    // Only a change is followed by its effect, with one exception: choosing the schedule's
    // time again, even the same one, starts the schedule counting from now.
    if (differs || key.effect == Effect::resetBaseline)
        Q_EMIT written(key.effect);
}

QString Settings::keyOf(Bookkeeping value) {
    // The enumeration's number is the index, so the names in `bookkeeping` must keep the order of
    // Bookkeeping.
    return QLatin1String(table().bookkeeping[int(value)]);
}

// The bookkeeping values have no field, change signal, registered default or effect: these methods
// go straight to the store at each call.
std::optional<QDateTime> Settings::lastTidyDate() const {
    return m_store.date(keyOf(Bookkeeping::lastTidyDate));
}

bool Settings::setLastTidyDate(const QDateTime& value) {
    return m_store.set(keyOf(Bookkeeping::lastTidyDate), value);
}

std::optional<QDateTime> Settings::autoBaseline() const {
    return m_store.date(keyOf(Bookkeeping::autoBaseline));
}

// Asks only whether the key is present, without reading its value as a date.
bool Settings::hasAutoBaseline() const {
    return m_store.contains(keyOf(Bookkeeping::autoBaseline));
}

bool Settings::setAutoBaseline(const QDateTime& value) {
    return m_store.set(keyOf(Bookkeeping::autoBaseline), value);
}

bool Settings::welcomed() const {
    return m_store.boolean(keyOf(Bookkeeping::welcomed));
}

// Goes one way: nothing here sets it back to false.
bool Settings::setWelcomed() {
    return m_store.set(keyOf(Bookkeeping::welcomed), true);
}

void Settings::setDefaultMinutes(int value) {
    assign(table().defaultMinutes, value);
}

void Settings::setKeepDisplayOn(bool value) {
    assign(table().keepDisplayOn, value);
}

void Settings::setStopOnSleep(bool value) {
    assign(table().stopOnSleep, value);
}

void Settings::setAwakeOnLaunch(bool value) {
    assign(table().awakeOnLaunch, value);
}

void Settings::setClickAction(ClickAction value) {
    assign(table().clickAction, value);
}

// The path is checked before assign() compares it. A relative path therefore becomes the default
// archive, and if that is already the current folder, no change is announced.
void Settings::setArchivePath(const QString& value) {
    assign(table().archivePath, archiveFolder(value));
}

void Settings::setSortByKind(bool value) {
    assign(table().sortByKind, value);
}

void Settings::setLeaveFolders(bool value) {
    assign(table().leaveFolders, value);
}

void Settings::setMinAgeDays(int value) {
    assign(table().minAgeDays, value);
}

// Lists are compared in order, so the same names in another order count as a change and ask for a
// desktop refresh.
void Settings::setKeepNames(const QStringList& value) {
    assign(table().keepNames, value);
}

void Settings::setAutoTidy(AutoTidy value) {
    assign(table().autoTidy, value);
}

// Setting 4 while the hour is already 4 emits no autoHourChanged, but 4 is stored again and
// written(resetBaseline) still goes out.
void Settings::setAutoHour(int value) {
    assign(table().autoHour, value);
}

void Settings::setAutoWeekday(int value) {
    assign(table().autoWeekday, value);
}

// A change here still emits written(), with Effect::none, so receivers must accept that value.
void Settings::setGrouping(Grouping value) {
    assign(table().grouping, value);
}

// Choosing the current appearance again stores it but does not ask for it to be applied.
void Settings::setAppearance(Appearance value) {
    assign(table().appearance, value);
}
