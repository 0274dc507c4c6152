// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToastPresenter.h"

#include <QObject>

// The toast as a desktop notification (org.freedesktop.Notifications), where the program
// cannot place a window of its own (a Wayland client): the same title and detail, under the
// program's name and icon, gone after the toast's time. A newer one replaces the last. Sent
// without waiting; a desktop without a notification server loses only the notice, which
// the log tells.
class NotificationToast : public QObject, public ToastPresenter {
    Q_OBJECT
public:
    explicit NotificationToast(QObject* parent = nullptr);

    void show(const QString& title, const QString& detail, const QString& symbol, double seconds) override;
    // The server's number for the last one shown, which the next replaces; 0 before.
    quint32 shownId() const { return m_lastId; }

private:
    quint32 m_lastId = 0;
};
