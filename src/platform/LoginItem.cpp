// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Characters that make an Exec= argument need quotes.
bool reserved(QChar c) {
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

// The value of `key` in the [Desktop Entry] group, trimmed; empty when absent.
QString entryValue(const QByteArray& text, const QByteArray& key) {
    // Keys count only while this is true, so those ahead of the first header or in another group
    // are skipped.
    bool inEntry = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Only the first equals sign splits, so a value may hold more of them; a line with nothing
        // before it is ignored. The first match wins.
        if (inEntry && equals > 0 && line.left(equals).trimmed() == key)
            return QString::fromUtf8(line.mid(equals + 1).trimmed());
    }
    return {};
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

QString LoginItem::defaultEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/sorvanel.desktop");
}

LoginItem::LoginItem(const QString& entryPath)
    : m_entryPath(entryPath) {}

bool LoginItem::isEnabled() const {
    QFile file(m_entryPath);
    // A missing or unreadable entry counts as off.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    // Only these exact lower-case values turn the entry off; an absent key leaves it on.
    return entryValue(text, "Hidden") != QLatin1String("true") &&
           entryValue(text, "X-GNOME-Autostart-enabled") != QLatin1String("false");
}

bool LoginItem::setEnabled(bool on, const QString& executable, QString* error) const {
    return on ? write(executable, error) : remove(error);
}

// Works in two passes, undone in reverse by whoever reads the file. For /opt/a $b the space and
// the dollar call for quotes, the first pass gives "/opt/a \$b" and the second "/opt/a \\$b".
QString LoginItem::execValue(const QString& program) {
    QString argument;
    // Decided over the whole string first, because the backslash escapes below are valid only
    // inside quotes. A percent sign is doubled either way.
    const bool quote = std::any_of(program.begin(), program.end(), reserved);
    for (const QChar c : program) {
        if (c == QLatin1Char('%'))
            argument += QStringLiteral("%%"); // a literal percent, not a field code
        else if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                           c == QLatin1Char('\\')))
            argument += QLatin1Char('\\') + c;
        else
            argument += c;
    }
    // Added after the loop, which would otherwise escape these two quotes as well.
    if (quote)
        argument = QLatin1Char('"') + argument + QLatin1Char('"');

    // The string escapes of the file come on top of the quoting.
    QString value;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

bool LoginItem::write(const QString& executable, QString* error) const {
    // Checked before anything touches the disk, so a refused path leaves an existing entry as it
    // was.
    if (!QFileInfo(executable).isAbsolute()) {
        setError(error, QStringLiteral("The program's path \"%1\" is not absolute.").arg(executable));
        return false;
    }
    const QString folder = QFileInfo(m_entryPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        setError(error, QStringLiteral("Could not create the folder %1.").arg(folder));
        return false;
    }
    // The path goes in with a single arg() call: a path holding %1 becomes %%1, which a second
    // call would take for a placeholder. The whole file is replaced, so an earlier Hidden=true
    // goes too.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Sorvanel\n"
                                        "Exec=%1\n"
                                        "Icon=sorvanel\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execValue(executable));
    QSaveFile file(m_entryPath);
    // The old entry stays in place until commit() succeeds; a failed open or write stops before
    // it.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        setError(error, QStringLiteral("Could not write %1: %2").arg(m_entryPath, file.errorString()));
        return false;
    }
    return true;
}

bool LoginItem::remove(QString* error) const {
    QFile file(m_entryPath);
    // An entry that is already gone counts as removed, so switching off twice succeeds.
    if (!file.exists() || file.remove())
        return true;
    setError(error, QStringLiteral("Could not remove %1: %2").arg(m_entryPath, file.errorString()));
    return false;
}
