#include "PreferencesStore.h"

#include <QStandardPaths>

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

} // namespace

QString PreferencesStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Sorvanel/Sorvanel.conf");
}

PreferencesStore::PreferencesStore(const QString& path)
    : m_path(path)
    , m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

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
    m_settings->sync();
    m_failed = m_settings->status() != QSettings::NoError;
    return !m_failed;
}

void PreferencesStore::renewAfterFailure() {
    if (!m_failed)
        return;
    // QSettings keeps its first error for good. A fresh instance shares the unsaved values
    // (Qt keeps one cache per file), so the next write that succeeds saves them too.
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    m_failed = false;
}
