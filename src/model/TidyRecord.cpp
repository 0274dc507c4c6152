// SPDX-License-Identifier: GPL-3.0-or-later
#include "TidyRecord.h"

#include "FileName.h"
#include "StateFile.h"
#include "Tidier.h"
#include "TidyJournal.h"
#include "TidyResultJson.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace TidyRecord {

namespace {

// Both write overloads end here and differ only in the callback that fills the open descriptor.
// The caller gets just a bool, so the reason for a failure is found only in this warning.
bool replaceWith(const QString& path, const std::function<int(int)>& write) {
    QString error;
    if (StateFile::replace(path, write, &error))
        return true;
    qWarning().noquote() << QStringLiteral("Sorvanel: the last tidy's record could not be written to %1: %2")
                                .arg(FileName::forDisplay(path), error);
    return false;
}

} // namespace

// Built from the journal's own path, so the two files stay in one folder if that path changes.
QString defaultPath() {
    return QFileInfo(TidyJournal::defaultPath()).dir().filePath(QStringLiteral("last-tidy.json"));
}

bool write(const QString& path, const TidyResult& record) {
    return replaceWith(path, [&record](int fd) { return TidyResultJson::write(fd, record); });
}

bool write(const QString& path, const QByteArray& record) {
    return replaceWith(
        path, [&record](int fd) { return StateFile::writeAll(fd, record.constData(), record.size()); });
}

std::optional<TidyResult> read(const QString& path, const QString& archiveRoot) {
    const StateFile::Opened file = StateFile::openForReading(path, largestRecord);
    if (!file.fd.valid()) {
        // Having no record is an ordinary state, so it gives none without a log line; only
        // something that is there but cannot be opened is set aside.
        if (!file.missing)
            StateFile::setAside(path, QStringLiteral("the last tidy's record"), file.problem);
        return std::nullopt;
    }
    // The limit is passed on to the reading as well as the opening: 256 << 20 is 268,435,456
    // bytes.
    std::optional<TidyResult> result = TidyResultJson::read(file.fd.get(), largestRecord);
    // A record that could not be decoded leaves `result` empty, skips this check and is returned
    // as none below.
    if (result && !Tidier::isSound(*result, Tidier::desktop(), archiveRoot)) {
        qWarning().noquote() << QStringLiteral("Sorvanel: the last tidy's record names places outside the "
                                               "desktop and its archive; it is not used");
        return std::nullopt;
    }
    return result;
}

bool remove(const QString& path) {
    // QFile::remove also returns false when there was no file, so the second test turns that case
    // into success; a record that is still there gives false.
    return QFile::remove(path) || !exists(path);
}

bool exists(const QString& path) {
    struct stat st {};
    // lstat looks at a link itself, where stat would follow it and fail on a dangling one.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace TidyRecord
