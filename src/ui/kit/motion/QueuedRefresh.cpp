/*
 * Merges requests with a flag: the first one queues the refresh, and further ones return until it
 * runs.
 */
#include "QueuedRefresh.h"

#include "AppModel.h"

QueuedRefresh::QueuedRefresh(AppModel& model, QObject* owner, std::function<void()> refresh)
    : QObject(owner)
    , m_refresh(std::move(refresh)) {
    connect(&model, &AppModel::changed, this, &QueuedRefresh::request);
}

void QueuedRefresh::request() {
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh, so a change made during it queues another round.
            m_pending = false;
            m_refresh();
        },
        Qt::QueuedConnection);
}
