// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToastPresenter.h"

#include <QObject>

// The toast as a desktop notification (org.freedesktop.Notifications), where the program
// cannot place a window of its own (a Wayland client): the same title and detail, under the
// program's name and icon, gone after the toast's time. A newer one replaces the last. Sent
// without waiting; where the desktop shows none (no notification server, an error reply),
// the `fallback` shows the toast itself, so that the notice is never lost.
class NotificationToast : public QObject, public ToastPresenter {
    Q_OBJECT
public:
    explicit NotificationToast(ToastPresenter* fallback, QObject* parent = nullptr);

    void show(const QString& title, const QString& detail, const QString& symbol, double seconds) override;
    // The server's number for the last one shown, which the next replaces; 0 before.
    quint32 shownId() const { return m_lastId; }

private:
    ToastPresenter* m_fallback;
    quint32 m_lastId = 0;
};
