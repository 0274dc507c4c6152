#include "TidyRecord.h"

#include "Tidier.h"
#include "TidyJournal.h"
#include "TidyResultJson.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace TidyRecord {

QString defaultPath() {
    return QFileInfo(TidyJournal::defaultPath()).dir().filePath(QStringLiteral("last-tidy.json"));
}

bool write(const QString& path, const QByteArray& record) {
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(record) == record.size() && file.commit();
}

std::optional<TidyResult> read(const QString& path, const QString& archiveRoot) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<TidyResult> result = TidyResultJson::decode(file.readAll());
    if (result && !Tidier::isSound(*result, Tidier::desktop(), archiveRoot)) {
        qWarning().noquote() << QStringLiteral("Sorvanel: the last tidy's record names places outside the "
                                               "desktop and its archive; it is not used");
        return std::nullopt;
    }
    return result;
}

bool remove(const QString& path) {
    return QFile::remove(path) || !exists(path);
}

bool exists(const QString& path) {
    return QFileInfo(path).exists();
}

} // namespace TidyRecord
