// SPDX-License-Identifier: GPL-3.0-or-later
// AppModel: a dry run written into a caller's descriptor, for plans of any size.
#include "AppModel.h"
#include "PlanStream.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <unistd.h>

AppModel::Refusal AppModel::writePlan(int fd, std::function<void(const PlanWritten&)> done) {
    if (Refusal refusal = tidyRefusal()) {
        ::close(fd);
        return refusal;
    }
    const TidyOptions copy = options();
    const QDateTime now = m_clock.now();
    QPointer<AppModel> self(this);
    // On a thread of its own: a reader that stops reading holds it until the plan is given
    // up, and must not hold up the pool that lists the desktop and runs tidies.
    QThread* writer = QThread::create([copy, now, fd, done = std::move(done), self] {
        const PlanStream::Written written = PlanStream::write(copy, now, fd);
        ::close(fd);
        const PlanWritten result{written.folder, written.problem, written.items};
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [result, done, self] {
                if (self)
                    done(result);
            },
            Qt::QueuedConnection);
    });
    QObject::connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    writer->start(QThread::LowPriority);
    return std::nullopt;
}
