// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TrayDBusTypes.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

class QDBusServiceWatcher;
class StatusNotifierItemAdaptor;

// The tray icon as a StatusNotifierItem of its own (org.kde.StatusNotifierItem), registered
// with the desktop's watcher and again whenever a watcher takes the name or the bus is new.
// It reports what the host asks (a click, the menu at a point) with the name of the host's
// process, so that the caller can tell how the host gives the point. Main thread.
// QtDBus gives the call of an adaptor's method to the adaptor's parent as its context.
class StatusNotifierItem : public QObject, protected QDBusContext {
    Q_OBJECT
    friend class StatusNotifierItemAdaptor;

public:
    enum class Request { activate, secondaryActivate, contextMenu };
    struct Call {
        Request request = Request::activate;
        QPoint at;               // as the host sent it
        QString host;            // the calling process's name; empty when unknown
        QString activationToken; // the one the host provided just before, if any
    };

    static constexpr auto watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr auto objectPath = "/StatusNotifierItem";

    explicit StatusNotifierItem(const QString& id, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Serves the item on `bus` (again on a new one) and registers it with the watcher as
    // soon as there is one. The menu path is served by the caller on the same bus.
    void start(const QDBusConnection& bus);
    QDBusConnection bus() const { return m_bus; }
    // The bus name the item registers under: a name of its own, else its connection's.
    QString serviceName() const;
    bool isRegistered() const { return m_registered; }
    // The process that serves the watcher; empty until known.
    QString watcherHost() const { return m_watcherHost; }

    // Images of a few sizes (see pixmapOf).
    void setIconPixmaps(const QList<TrayPixmap>& pixmaps);
    // A themed icon by name (empty for none), looked up under `themePath` too.
    void setIconName(const QString& name, const QString& themePath);
    void setToolTip(const QString& title, const QString& text);
    void setTitle(const QString& title);
    // "Passive", "Active" or "NeedsAttention".
    void setStatus(const QString& status);
    // The exported menu's object path; empty for none.
    void setMenuPath(const QString& path);

    // What the host reads.
    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString status() const { return m_status; }
    QString iconName() const { return m_iconName; }
    QString iconThemePath() const { return m_themePath; }
    const TrayPixmaps& iconPixmaps() const { return m_pixmaps; }
    TrayToolTip toolTip() const { return m_toolTip; }
    QString menuPath() const { return m_menuPath; }

    // From the adaptor: a call from the bus name `sender`.
    void received(Request request, const QPoint& at, const QString& sender);
    void tokenProvided(const QString& token);

    // An image of `width` x `height` ARGB32 pixels (row by row, as the machine stores them)
    // in the protocol's form: each pixel in network byte order.
    static TrayPixmap pixmapOf(int width, int height, const QList<quint32>& argb);

Q_SIGNALS:
    // The watcher's owner is known, just before the item registers with it: the moment to
    // choose what the host will read.
    void hostFound(const QString& process);
    void registered();
    void called(const StatusNotifierItem::Call& call);

private:
    // The bus name of the call being answered; empty outside one.
    QString caller() const;
    void lookForWatcher();
    void watcherOwned(const QString& owner);
    void requestName();
    void registerWithWatcher();

    QString m_id;
    QString m_service;
    QDBusConnection m_bus;
    quint64 m_session = 0; // counts starts: answers for an earlier bus are dropped
    bool m_nameAnswered = false;
    bool m_nameOwned = false;
    bool m_registered = false;
    QString m_watcherOwner;
    QString m_watcherHost;
    QDBusServiceWatcher* m_watcher = nullptr;
    StatusNotifierItemAdaptor* m_adaptor = nullptr;

    QString m_title;
    QString m_status = QStringLiteral("Active");
    QString m_iconName;
    QString m_themePath;
    TrayPixmaps m_pixmaps;
    TrayToolTip m_toolTip;
    QString m_menuPath;
    QString m_token;
    QHash<QString, QString> m_processes;   // unique name -> process name
    QHash<QString, QList<Call>> m_waiting; // calls held until their sender is known
};

Q_DECLARE_METATYPE(StatusNotifierItem::Call)
