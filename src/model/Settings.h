// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Appearance.h"
#include "AutoTidy.h"
#include "ClickAction.h"
#include "TidyOptions.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class PreferencesStore;

// The fifteen stored settings. Each is a property named after its key in the store, with
// a change signal; every assignment is written through at once, and a change is then
// announced with `written`, which tells the model what has to follow (see Effect). One table in
// Settings.cpp gives each key its type, registered default, load rule and effect.
class Settings : public QObject {
    Q_OBJECT
    Q_PROPERTY(int defaultMinutes READ defaultMinutes WRITE setDefaultMinutes NOTIFY defaultMinutesChanged)
    Q_PROPERTY(bool keepDisplayOn READ keepDisplayOn WRITE setKeepDisplayOn NOTIFY keepDisplayOnChanged)
    Q_PROPERTY(bool stopOnSleep READ stopOnSleep WRITE setStopOnSleep NOTIFY stopOnSleepChanged)
    Q_PROPERTY(bool awakeOnLaunch READ awakeOnLaunch WRITE setAwakeOnLaunch NOTIFY awakeOnLaunchChanged)
    Q_PROPERTY(ClickAction clickAction READ clickAction WRITE setClickAction NOTIFY clickActionChanged)
    Q_PROPERTY(QString archivePath READ archivePath WRITE setArchivePath NOTIFY archivePathChanged)
    Q_PROPERTY(bool sortByKind READ sortByKind WRITE setSortByKind NOTIFY sortByKindChanged)
    Q_PROPERTY(bool leaveFolders READ leaveFolders WRITE setLeaveFolders NOTIFY leaveFoldersChanged)
    Q_PROPERTY(int minAgeDays READ minAgeDays WRITE setMinAgeDays NOTIFY minAgeDaysChanged)
    Q_PROPERTY(QStringList keepNames READ keepNames WRITE setKeepNames NOTIFY keepNamesChanged)
    Q_PROPERTY(AutoTidy autoTidy READ autoTidy WRITE setAutoTidy NOTIFY autoTidyChanged)
    Q_PROPERTY(int autoHour READ autoHour WRITE setAutoHour NOTIFY autoHourChanged)
    Q_PROPERTY(int autoWeekday READ autoWeekday WRITE setAutoWeekday NOTIFY autoWeekdayChanged)
    Q_PROPERTY(Grouping grouping READ grouping WRITE setGrouping NOTIFY groupingChanged)
    Q_PROPERTY(Appearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)

public:
    // What follows a write, besides storing it.
    enum class Effect {
        none,
        holdAgain,       // Keep Awake holds again with the new display choice
        refreshDesktop,  // the desktop figures are listed again
        resetBaseline,   // the automatic tidy's schedule starts counting from now
        applyAppearance, // the colour scheme is worked out again
    };
    Q_ENUM(Effect)

    // One row of the table, its type left out: the key (also the property's name), the
    // registered default as stored (enumerations as integers) and the effect.
    struct Row {
        const char* key;
        QVariant fallback;
        Effect effect;
    };
    static QList<Row> rows();

    // Registers the defaults in `store` and loads every setting from it; `store` must
    // outlive this.
    explicit Settings(PreferencesStore& store, QObject* parent = nullptr);
    ~Settings() override;

    int defaultMinutes() const { return m_defaultMinutes; }
    bool keepDisplayOn() const { return m_keepDisplayOn; }
    bool stopOnSleep() const { return m_stopOnSleep; }
    bool awakeOnLaunch() const { return m_awakeOnLaunch; }
    ClickAction clickAction() const { return m_clickAction; }
    QString archivePath() const { return m_archivePath; }
    bool sortByKind() const { return m_sortByKind; }
    bool leaveFolders() const { return m_leaveFolders; }
    int minAgeDays() const { return m_minAgeDays; }
    QStringList keepNames() const { return m_keepNames; }
    AutoTidy autoTidy() const { return m_autoTidy; }
    int autoHour() const { return m_autoHour; }
    int autoWeekday() const { return m_autoWeekday; }
    Grouping grouping() const { return m_grouping; }
    Appearance appearance() const { return m_appearance; }

    void setDefaultMinutes(int value);
    void setKeepDisplayOn(bool value);
    void setStopOnSleep(bool value);
    void setAwakeOnLaunch(bool value);
    void setClickAction(ClickAction value);
    // An empty or relative folder counts as none: the default archive (logged).
    void setArchivePath(const QString& value);
    void setSortByKind(bool value);
    void setLeaveFolders(bool value);
    void setMinAgeDays(int value);
    void setKeepNames(const QStringList& value);
    void setAutoTidy(AutoTidy value);
    void setAutoHour(int value);
    void setAutoWeekday(int value);
    void setGrouping(Grouping value);
    void setAppearance(Appearance value);

    // --- Bookkeeping kept in the same store: values of the program, not of the user. No
    // registered default, no property, nothing follows a write.
    enum class Bookkeeping {
        lastTidyDate, // when the last run ended, whatever it moved (the schedule's)
        autoBaseline, // when the schedule was last changed (it counts from then)
        welcomed,     // the panel has opened by itself at a first launch (the shell's)
    };
    static QString keyOf(Bookkeeping value);
    // The setters say whether the store could write the file.
    std::optional<QDateTime> lastTidyDate() const;
    bool setLastTidyDate(const QDateTime& value);
    std::optional<QDateTime> autoBaseline() const;
    // Whether anything is stored, of any type: a value that is no date is left as it is.
    bool hasAutoBaseline() const;
    bool setAutoBaseline(const QDateTime& value);
    bool welcomed() const;
    bool setWelcomed();

    // The archive folder for a stored value: the default archive when there is none, or
    // when it is empty or relative (which would put the archive wherever the program was
    // started from, and make records that undo cannot follow); logged then.
    static QString archiveFolder(const std::optional<QString>& stored);

Q_SIGNALS:
    void defaultMinutesChanged();
    void keepDisplayOnChanged();
    void stopOnSleepChanged();
    void awakeOnLaunchChanged();
    void clickActionChanged();
    void archivePathChanged();
    void sortByKindChanged();
    void leaveFoldersChanged();
    void minAgeDaysChanged();
    void keepNamesChanged();
    void autoTidyChanged();
    void autoHourChanged();
    void autoWeekdayChanged();
    void groupingChanged();
    void appearanceChanged();
    // After an assignment that changed the value, once it is stored. The same value again
    // is stored too, but nothing follows it: no recount, no new schedule baseline.
    void written(Settings::Effect effect);

private:
    template<typename T>
    struct Key;
    struct Table;
    static const Table& table();

    template<typename T>
    void load(const Key<T>& key);
    template<typename T>
    void assign(const Key<T>& key, T value);

    PreferencesStore& m_store;
    int m_defaultMinutes = 0;
    bool m_keepDisplayOn = true;
    bool m_stopOnSleep = true;
    bool m_awakeOnLaunch = false;
    ClickAction m_clickAction = ClickAction::panel;
    QString m_archivePath;
    bool m_sortByKind = false;
    bool m_leaveFolders = false;
    int m_minAgeDays = 0;
    QStringList m_keepNames;
    AutoTidy m_autoTidy = AutoTidy::daily;
    int m_autoHour = 4;
    int m_autoWeekday = 2;
    Grouping m_grouping = Grouping::day;
    Appearance m_appearance = Appearance::system;
};
