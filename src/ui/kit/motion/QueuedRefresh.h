#pragma once

#include <QObject>

#include <functional>

class AppModel;

// Re-reads a view once on the next turn of the event loop after any number of the model's
// change announcements: an operation that assigns five properties costs one update.
class QueuedRefresh : public QObject {
public:
    QueuedRefresh(AppModel& model, QObject* owner, std::function<void()> refresh);

    void request();

private:
    std::function<void()> m_refresh;
    bool m_pending = false;
};
