// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClickRouting.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <optional>
#include <utility>

class DBusMenuExporter;
class ExportedMenu;
class QMenu;
class QSystemTrayIcon;
class StatusNotifierItem;

// The tray icon: the eye that is open while Keep Awake is on, its tooltip, and the clicks
// on it. Shown in the desktop's tray: as a StatusNotifierItem of our own where the desktop
// has a watcher for them, else through Qt's tray icon (XEmbed). The shell opens a fresh menu
// on request; for a tray host that draws the menu itself (StatusNotifierItem), it hands over
// one that it refills whenever it is shown.
class StatusItem : public QObject {
    Q_OBJECT

public:
    // How the eye reaches a host that speaks StatusNotifierItem: drawn here in the colour
    // chosen for the bar, or as a symbolic icon by name that the host colours itself.
    enum class IconStyle { pixmaps, symbolic };

    explicit StatusItem(QObject* parent = nullptr);
    ~StatusItem() override;

    void setIconStyle(IconStyle style);
    IconStyle iconStyle() const { return m_style; }
    // Whether a host shows the item over D-Bus (once exportMenu has been called).
    bool overDBus() const { return m_item != nullptr; }
    // The item served over D-Bus; null on an XEmbed tray.
    StatusNotifierItem* notifierItem() const { return m_item; }

    // Whether the desktop has a tray to show the icon in.
    static bool trayAvailable();

    void show();
    // Puts the item and its menu on the session bus again once the bus has come back.
    void showOnNewBus();

    // Redraws only what changed: the image when the eye or its colour changed, the tooltip
    // when its text did. The eye is drawn for the tray's colour where it can be read behind
    // the icon (XEmbed trays give the icon's place), else for `desktopDark`, the desktop's side.
    void update(bool open, bool desktopDark, const QString& tooltip);

    bool open() const { return m_open; }
    // Whether the eye is drawn for a dark tray (in white).
    bool dark() const { return m_dark; }
    QString tooltip() const;
    // The icon on the screen; empty when the tray does not tell.
    QRect geometry() const;

    // Opens `menu` at the icon (or the pointer) and lets it delete itself once closed.
    void popUp(QMenu* menu);
    // The menu a tray host shows by itself (over D-Bus, as DBusMenu); it stays the caller's.
    // Called once a host is known to be there: the item is then shown over D-Bus.
    void exportMenu(QMenu* menu);

    // Where a click the host reports at `sent` lies on the screens (given as their geometry
    // and device pixel ratio), for a host that sends global device pixels; none otherwise.
    static std::optional<QPoint> clickPoint(const QString& host, const QPoint& sent,
                                            const QList<std::pair<QRect, qreal>>& screens);
    // The folder holding the symbolic eyes' hicolor theme, in the build tree or installed.
    static QString iconThemePath();

Q_SIGNALS:
    // A left or right click; without a value when the tray gave no click to go by.
    void clicked(const std::optional<TrayClick>& click);
    // The host shows the exported menu (it opens it by itself on some clicks).
    void menuOpened();

private:
    std::optional<bool> trayBackgroundDark();
    void startItem();
    void hostFound(const QString& process);
    void showIcon();

    QSystemTrayIcon* m_tray = nullptr;
    StatusNotifierItem* m_item = nullptr;
    DBusMenuExporter* m_exporter = nullptr;
    ExportedMenu* m_exported = nullptr;
    QPointer<QMenu> m_menu;
    IconStyle m_style = IconStyle::pixmaps;
    QString m_tooltip;
    std::optional<QPoint> m_lastClick;
    std::optional<bool> m_shownOpen;
    std::optional<bool> m_shownDark;
    bool m_open = false;
    bool m_dark = false;
    bool m_desktopDark = false;
    QRect m_sampledAt;
    std::optional<bool> m_sampledDark;
};
