// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesktopSide.h"

#include <QString>
#include <QStringList>

class SwayBars;

// The desktop of a Wayland client: the compositor places every window, the pointer is not
// told, and the screen's available geometry is the whole screen. The bars come from sway
// where it runs, else from what the common desktops are known to draw.
class WaylandSide : public DesktopSide {
    Q_OBJECT
public:
    // `sway` (may be null) is kept; `currentDesktop` is $XDG_CURRENT_DESKTOP.
    WaylandSide(SwayBars* sway, const QString& currentDesktop, QObject* parent = nullptr);

    QRect clearOfPanels(const QRect& area) const override;
    QList<QRect> panelStrips() const override;
    bool canPlaceWindows() const override { return false; }
    bool translucentWindows() const override { return true; }
    bool windowManagerRuns() const override { return true; }
    bool grabSeesEveryClick() const override { return false; }
    bool pointerKnown() const override { return false; }
    // xdg-shell has no word for it; nothing to do.
    void keepOffTaskbar(QWindow*) override {}
    void keepFromFocus(QWindow* window) override;
    // The compositor places every window.
    void placeWindow(QWindow*, const QPoint&) override {}
    void useActivationToken(QWindow* window, const QString& token) override;

    // The strip of `screen` a known desktop's default bar takes: GNOME's top bar, Plasma's
    // bottom panel; none for others.
    static QRect knownBar(const QString& currentDesktop, const QRect& screen);

private:
    SwayBars* m_sway;
    QString m_desktop;
    // The titles sway was told of: its list of criteria keeps each.
    QStringList m_unfocused;
};
