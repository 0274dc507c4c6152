#pragma once

#include <QObject>

// The shell object: owns the status item, the popover and the settings window, and
// runs the launch sequence once the event loop has started.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);

    // Runs from the event loop's first turn.
    void applicationDidFinishLaunching();
};
