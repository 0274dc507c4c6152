// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClickRouting.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

class QMenu;
class QSystemTrayIcon;

// The tray icon: the eye that is open while Keep Awake is on, its tooltip, and the clicks
// on it. Shown in the desktop's tray (StatusNotifierItem or XEmbed, whichever the desktop
// offers). The shell opens a fresh menu on request; for a tray host that draws the menu
// itself (StatusNotifierItem), it hands over one that it refills whenever it is shown.
class StatusItem : public QObject {
    Q_OBJECT

public:
    explicit StatusItem(QObject* parent = nullptr);
    ~StatusItem() override;

    // Whether the desktop has a tray to show the icon in.
    static bool trayAvailable();

    void show();
    // Shows the item over D-Bus again once the session bus has come back (see the .cpp).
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
    void exportMenu(QMenu* menu);

Q_SIGNALS:
    // A left or right click; without a value when the tray gave no click to go by.
    void clicked(const std::optional<TrayClick>& click);

private:
    std::optional<bool> trayBackgroundDark();

    QSystemTrayIcon* m_tray = nullptr;
    std::optional<bool> m_shownOpen;
    std::optional<bool> m_shownDark;
    bool m_open = false;
    bool m_dark = false;
    bool m_desktopDark = false;
    QRect m_sampledAt;
    std::optional<bool> m_sampledDark;
};
