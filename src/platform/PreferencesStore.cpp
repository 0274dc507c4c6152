// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreferencesStore.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Numbers and booleans are kept as the text the file gives back, so that a value reads the
// same before and after a restart; dates as instants, so a change of time zone moves nothing.
QVariant keptForm(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC();
    default:
        return value;
    }
}

std::optional<int> strictInteger(const QString& text) {
    const qsizetype start = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() == start)
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Far beyond any settings file, even one that still holds an old version's last tidy.
constexpr qint64 largestFile = qint64(256) << 20;

// Why what is at `path` cannot be read as the settings without waiting or exhausting
// memory: empty when it can (or when there is nothing). A symbolic link is followed: the
// file it leads to is the settings file.
QString problemWith(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) // nothing there (also no folder), so nothing to read
        return errno == ENOENT || errno == ENOTDIR ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    struct stat st {};
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = QString::fromLocal8Bit(std::strerror(errno));
    else if (S_ISDIR(st.st_mode))
        problem = QStringLiteral("is a folder");
    else if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("is not a regular file");
    else if (st.st_size > largestFile)
        problem = QStringLiteral("is larger than %1 MB").arg(largestFile >> 20);
    ::close(fd);
    return problem;
}

// Moves the name out of the way (a link itself, not what it leads to), so that the
// settings start afresh rather than hang on a pipe or fill memory from a device.
void setAsideIfUnusable(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    const QString problem = problemWith(encoded);
    if (problem.isEmpty())
        return;
    const QString aside = path + QStringLiteral(".set-aside-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (::renameat2(AT_FDCWD, encoded.constData(), AT_FDCWD, QFile::encodeName(aside).constData(),
                    RENAME_NOREPLACE) != 0) {
        // Still not to be read: the settings then live in memory only, from the defaults.
        qWarning().noquote() << QStringLiteral(
                                    "Sorvanel: the settings file %1 %2, and could not be set aside: %3")
                                    .arg(path, problem, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    qWarning().noquote() << QStringLiteral("Sorvanel: the settings file %1 %2; it is set aside as %3")
                                .arg(path, problem, aside);
}

} // namespace

QString PreferencesStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Sorvanel/Sorvanel.conf");
}

PreferencesStore::PreferencesStore(const QString& path)
    : m_path(path) {
    setAsideIfUnusable(m_path);
    m_usable = problemWith(QFile::encodeName(m_path)).isEmpty();
    m_settings = std::make_unique<QSettings>(usablePath(), QSettings::IniFormat);
}

QString PreferencesStore::usablePath() const {
    // What could not be set aside is never opened: a file of its own in memory's place.
    return m_usable ? m_path : QString();
}

void PreferencesStore::registerDefaults(const Defaults& defaults) {
    for (const auto& [key, value] : defaults)
        m_defaults.insert(key, keptForm(value));
}

QVariant PreferencesStore::stored(const QString& key) const {
    if (!m_settings->contains(key))
        return m_defaults.value(key);
    const QVariant value = m_settings->value(key);
    // QSettings writes an empty list as "@Invalid()" and reads that back as no value.
    return value.isValid() ? value : QVariant(QStringList());
}

int PreferencesStore::integer(const QString& key) const {
    const QVariant value = stored(key);
    if (value.typeId() != QMetaType::QString)
        return 0;
    return strictInteger(value.toString()).value_or(0);
}

bool PreferencesStore::boolean(const QString& key) const {
    const QVariant value = stored(key);
    return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("true");
}

std::optional<QString> PreferencesStore::string(const QString& key) const {
    const QVariant value = stored(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // A one-element list written in this run; from the file it comes back as a string.
    if (value.typeId() == QMetaType::QStringList && value.toStringList().size() == 1)
        return value.toStringList().constFirst();
    return std::nullopt;
}

std::optional<QStringList> PreferencesStore::stringList(const QString& key) const {
    const QVariant value = stored(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() == QMetaType::QString)
        return QStringList{value.toString()};
    return std::nullopt;
}

std::optional<QByteArray> PreferencesStore::data(const QString& key) const {
    const QVariant value = stored(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

std::optional<QDateTime> PreferencesStore::date(const QString& key) const {
    const QVariant value = stored(key);
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

bool PreferencesStore::contains(const QString& key) const {
    return stored(key).isValid();
}

QVariant PreferencesStore::object(const QString& key) const {
    return stored(key);
}

bool PreferencesStore::set(const QString& key, int value) {
    return write(key, value);
}

bool PreferencesStore::set(const QString& key, bool value) {
    return write(key, value);
}

bool PreferencesStore::set(const QString& key, const QString& value) {
    return write(key, value);
}

bool PreferencesStore::set(const QString& key, const QStringList& value) {
    return write(key, value);
}

bool PreferencesStore::set(const QString& key, const QByteArray& value) {
    return write(key, value);
}

bool PreferencesStore::set(const QString& key, const QDateTime& value) {
    return value.isValid() && write(key, value);
}

bool PreferencesStore::remove(const QString& key) {
    renewAfterFailure();
    m_settings->remove(key);
    return flush();
}

bool PreferencesStore::write(const QString& key, const QVariant& value) {
    renewAfterFailure();
    m_settings->setValue(key, keptForm(value));
    return flush();
}

bool PreferencesStore::flush() {
    // QSettings reads the file again when it changed on disk: whatever took its place since
    // must not hang the program either.
    if (!m_usable || !problemWith(QFile::encodeName(m_path)).isEmpty()) {
        setAsideIfUnusable(m_path);
        m_usable = problemWith(QFile::encodeName(m_path)).isEmpty();
        m_settings = std::make_unique<QSettings>(usablePath(), QSettings::IniFormat);
        if (!m_usable)
            return false;
    }
    m_settings->sync();
    m_failed = m_settings->status() != QSettings::NoError;
    return !m_failed;
}

void PreferencesStore::renewAfterFailure() {
    if (!m_failed)
        return;
    // QSettings keeps its first error for good. A fresh instance shares the unsaved values
    // (Qt keeps one cache per file), so the next write that succeeds saves them too.
    m_settings = std::make_unique<QSettings>(usablePath(), QSettings::IniFormat);
    m_failed = false;
}
