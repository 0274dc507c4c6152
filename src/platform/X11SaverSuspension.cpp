// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11SaverSuspension.h"

#include <QThread>
#include <QTimer>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// Lockers that count idle time themselves accept a minute at the least; a shorter saver
// timeout on the server sets a shorter pace.
constexpr int longestResetSeconds = 60;

// Runs on the X thread: the connection, the suspension and the resets.
class SaverWorker : public QObject {
    Q_OBJECT

public:
    ~SaverWorker() override {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    void start() { Q_EMIT answered(suspend()); }

Q_SIGNALS:
    void answered(int code);

private:
    int suspend() {
        if (!std::getenv("DISPLAY"))
            return -ENOENT;
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return -ENOENT;
        const xcb_query_extension_reply_t* extension =
            xcb_get_extension_data(m_connection, &xcb_screensaver_id);
        if (!extension || !extension->present)
            return -ENOENT;
        // Suspend came with version 1.1.
        xcb_screensaver_query_version_reply_t* version = xcb_screensaver_query_version_reply(
            m_connection, xcb_screensaver_query_version(m_connection, 1, 1), nullptr);
        const bool suspends =
            version && (version->server_major_version > 1 ||
                        (version->server_major_version == 1 && version->server_minor_version >= 1));
        std::free(version);
        if (!suspends)
            return -ENOENT;
        if (xcb_generic_error_t* error =
                xcb_request_check(m_connection, xcb_screensaver_suspend_checked(m_connection, 1))) {
            std::free(error);
            return -EIO;
        }
        m_reset.setSingleShot(true);
        m_reset.setTimerType(Qt::PreciseTimer);
        connect(&m_reset, &QTimer::timeout, this, &SaverWorker::reset);
        reset();
        return 0;
    }

    // The pace follows the server's timeout, which the user may change meanwhile.
    void reset() {
        xcb_force_screen_saver(m_connection, XCB_SCREEN_SAVER_RESET);
        xcb_get_screen_saver_reply_t* saver =
            xcb_get_screen_saver_reply(m_connection, xcb_get_screen_saver(m_connection), nullptr);
        int seconds = longestResetSeconds;
        if (saver && saver->timeout > 0)
            seconds = std::min<int>(seconds, saver->timeout);
        std::free(saver);
        if (xcb_connection_has_error(m_connection))
            return; // the server is gone, and the suspension with it
        // A little ahead of the timeout, whatever the timer's slack.
        const int ms = seconds * 1000;
        m_reset.start(std::max(500, ms - std::max(500, ms / 10)));
    }

    xcb_connection_t* m_connection = nullptr;
    QTimer m_reset{this};
};

} // namespace

X11SaverSuspension::X11SaverSuspension(QObject* parent)
    : QObject(parent)
    , m_thread(new QThread)
    , m_worker(new SaverWorker) {
    auto* worker = static_cast<SaverWorker*>(m_worker);
    worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, worker, &SaverWorker::start);
    connect(worker, &SaverWorker::answered, this, [this](int code) {
        m_granted = code == 0;
        Q_EMIT answered(code);
    });
    // Once the thread is told to quit, the worker goes with it (closing the connection), and
    // the thread after it.
    connect(m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->setObjectName(QStringLiteral("x11 saver"));
    m_thread->start();
}

X11SaverSuspension::~X11SaverSuspension() {
    // Not waited for: the X thread may be inside a call that waits on the server.
    disconnect(m_worker, nullptr, this, nullptr);
    m_thread->quit();
}

#include "X11SaverSuspension.moc"
