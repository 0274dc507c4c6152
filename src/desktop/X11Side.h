// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesktopSide.h"

class SwayBars;

// The desktop as the X server describes it: the struts of the bars, the compositing
// manager, the window manager's name. Under XWayland on sway, whose bars are no X windows,
// sway's own word on them besides.
class X11Side : public DesktopSide {
    Q_OBJECT
public:
    // `sway` (may be null) is kept.
    explicit X11Side(SwayBars* sway, QObject* parent = nullptr);

    QRect clearOfPanels(const QRect& area) const override;
    QList<QRect> panelStrips() const override;
    bool canPlaceWindows() const override { return true; }
    bool translucentWindows() const override;
    bool windowManagerRuns() const override;
    bool grabSeesEveryClick() const override;
    bool pointerKnown() const override;
    void keepOffTaskbar(QWindow* window) override;
    // The window's flags say it (WM_HINTS, WM_TAKE_FOCUS left out).
    void keepFromFocus(QWindow*) override {}
    void placeWindow(QWindow* window, const QPoint& topLeft) override;
    void useActivationToken(QWindow* window, const QString& token) override;

private:
    SwayBars* m_sway;
};
