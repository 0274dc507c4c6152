// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QTimer;

// This program's connection to the user's session bus, made again when it is lost. Qt's
// own (QDBusConnection::sessionBus()) is made once and stays lost for good once the bus
// drops it (the bus restarted, a message it would not take): this one is watched, and a
// new connection is made on a worker, tried again every few seconds until the bus takes
// it. `reconnected` then tells the parts that keep something on the bus (a name, an
// object, a desktop-level hold, the tray item) to put it there again. Main thread.
class SessionBus : public QObject {
    Q_OBJECT

public:
    static constexpr int retryMs = 2000;

    static SessionBus& instance();

    // The connection now; one that is not connected while the bus is away.
    static QDBusConnection connection();
    // Counts the connections made: what was granted over an earlier one went with it.
    static quint64 generation();

    // Watches the connection from now on; the first call only.
    void watch();

Q_SIGNALS:
    void lost();
    void reconnected();

private Q_SLOTS:
    void disconnected();

private:
    SessionBus();
    void check();
    void connectAgain();

    bool m_watching = false;
    bool m_connecting = false;
    QTimer* m_check = nullptr;
    QTimer* m_retry = nullptr;
};
