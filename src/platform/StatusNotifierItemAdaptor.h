// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TrayDBusTypes.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QString>

// Declares the D-Bus face of the tray item. QtDBus exposes the properties, slots and signals under
// exactly the names written here, so renaming one changes what hosts can find. Property values
// come from the item or are fixed or empty answers; the slots bring in the hosts' requests, and
// the signals tell hosts that something changed.
class StatusNotifierItem;

// org.kde.StatusNotifierItem on the bus, answered from StatusNotifierItem.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QList<TrayPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QString OverlayIconName READ none)
    Q_PROPERTY(QList<TrayPixmap> OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ none)
    Q_PROPERTY(QList<TrayPixmap> AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ none)
    Q_PROPERTY(TrayToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem* item);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const;
    QString title() const;
    QString status() const;
    int windowId() const { return 0; }
    QString iconName() const;
    QList<TrayPixmap> iconPixmap() const;
    QString iconThemePath() const;
    // Shared by the overlay and attention properties, which stay on the interface although the
    // item has nothing to show for them.
    QString none() const { return {}; }
    QList<TrayPixmap> noPixmaps() const { return {}; }
    TrayToolTip toolTip() const;
    // With false, the host treats the item as one that can be activated, not as a mere holder of a
    // menu.
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const;

public Q_SLOTS:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);
    void ProvideXdgActivationToken(const QString& token);

Q_SIGNALS:
    // The signals carry no value, except NewStatus: a host has to read the property again after
    // one.
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void NewMenu();

private:
    // Hides QObject::sender(): this one gives a bus name, not an object.
    QString sender() const;

    StatusNotifierItem* m_item;
};
