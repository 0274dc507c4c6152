#pragma once

class QAction;

// The operations the tray menu's entries call, one per entry.
class MenuTarget {
public:
    virtual ~MenuTarget() = default;

    virtual void menuToggleAwake() = 0;
    // `item` is the chosen entry of "Keep Awake For"; its data holds the minutes.
    virtual void menuAwakeFor(const QAction& item) = 0;
    virtual void menuTidy() = 0;
    virtual void menuUndo() = 0;
    virtual void menuArchive() = 0;
    virtual void menuPanel() = 0;
    virtual void menuSettings() = 0;
    virtual void menuToggleLogin() = 0;
    virtual void menuAbout() = 0;
    virtual void menuQuit() = 0;
};
