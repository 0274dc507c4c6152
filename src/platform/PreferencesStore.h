// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>

// The user's preferences in an INI file, with defaults registered at every start and typed
// reads. A missing key, or one whose stored value is not of the type asked for, reads as the
// neutral value: 0, false, or nothing.
//
// An INI file gives numbers and booleans back as text, so reads are strict about that text:
//   integer  optional sign and decimal digits that fit an int ("1.5", "0x10", "abc" read 0);
//   boolean  exactly "true" or "false", as written (anything else reads false);
//   string   any text, so a number or boolean also reads as its text; a list of two or more
//            entries, data or a date read as nothing;
//   list     a list; a lone string is a one-element list (the file cannot tell them apart);
//   data     only data written as data, byte for byte;
//   date     only a date written as a date, kept to the millisecond as an instant in UTC;
//            text that looks like a date is not one.
// Registered defaults live in memory only and never reach the file. Every write is flushed
// to disk at once and says whether that worked. Whatever at the file's name cannot be read
// without waiting or without bounds (a pipe, a device, a folder, a huge or unreadable file)
// is set aside with one log line, and the settings start afresh; a symbolic link to a
// regular file is followed, read and written through.
class PreferencesStore {
public:
    using Defaults = QList<std::pair<QString, QVariant>>;

    // $XDG_CONFIG_HOME/Sorvanel/Sorvanel.conf
    static QString defaultPath();

    explicit PreferencesStore(const QString& path = defaultPath());
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    QString path() const { return m_path; }

    // Values of type int, bool, QString, QStringList, QByteArray or QDateTime.
    void registerDefaults(const Defaults& defaults);

    int integer(const QString& key) const;
    bool boolean(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QStringList> stringList(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;
    // Whether anything is stored or registered under `key`.
    bool contains(const QString& key) const;
    // The value as kept (numbers and booleans as their text); invalid when there is none.
    QVariant object(const QString& key) const;

    // False when the file could not be written; the value still reads back in this run, and
    // the next write that succeeds takes it along.
    bool set(const QString& key, int value);
    bool set(const QString& key, bool value);
    bool set(const QString& key, const QString& value);
    bool set(const QString& key, const QStringList& value);
    bool set(const QString& key, const QByteArray& value);
    bool set(const QString& key, const QDateTime& value); // false for an invalid date
    // No quiet conversions: a string literal would otherwise be stored as a boolean.
    template<class T>
    bool set(const QString& key, const T& value) = delete;

    // Drops the stored value; a registered default shows through again.
    bool remove(const QString& key);

private:
    QVariant stored(const QString& key) const;
    bool write(const QString& key, const QVariant& value);
    bool flush();
    void renewAfterFailure();

    QString usablePath() const;

    QString m_path;
    bool m_usable = true;
    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QVariant> m_defaults;
    bool m_failed = false;
};
