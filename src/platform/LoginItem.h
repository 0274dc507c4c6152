// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program as an XDG autostart entry: $XDG_CONFIG_HOME/autostart/sorvanel.desktop.
// The desktop starts it at login while the file exists and does not hide itself with
// Hidden=true (or, which GNOME also honours, X-GNOME-Autostart-enabled=false).
class LoginItem {
public:
    static QString defaultEntryPath();

    explicit LoginItem(const QString& entryPath = defaultEntryPath());

    QString entryPath() const { return m_entryPath; }

    bool isEnabled() const;

    // On: writes the entry (atomically) to start `executable`, an absolute path. Off: removes
    // it. False with a sentence for the user or the log in `error` when that failed.
    bool setEnabled(bool on, const QString& executable, QString* error = nullptr) const;

    // `program` as the first word of an Exec= value: quoted where the Desktop Entry rules
    // ask for it, with the string escapes of a desktop file on top.
    static QString execValue(const QString& program);

private:
    bool write(const QString& executable, QString* error) const;
    bool remove(QString* error) const;

    QString m_entryPath;
};
