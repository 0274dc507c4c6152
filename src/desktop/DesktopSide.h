// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

// Sets the interface that each window system fills in, so that callers hold only the base class.
// The queries are const, while the calls that act on a window are not. changed() carries no data:
// a listener has to ask again for whatever answers it uses.
class QWindow;

// One window system's answers behind Desktop (Desktop.h says what each means).
class DesktopSide : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DesktopSide() override = default;

    virtual QRect clearOfPanels(const QRect& area) const = 0;
    virtual QList<QRect> panelStrips() const = 0;
    virtual bool canPlaceWindows() const = 0;
    virtual bool translucentWindows() const = 0;
    virtual bool windowManagerRuns() const = 0;
    virtual bool grabSeesEveryClick() const = 0;
    virtual bool pointerKnown() const = 0;
    virtual void keepOffTaskbar(QWindow* window) = 0;
    virtual void keepFromFocus(QWindow* window) = 0;
    virtual void placeWindow(QWindow* window, const QPoint& topLeft) = 0;
    virtual void useActivationToken(QWindow* window, const QString& token) = 0;

Q_SIGNALS:
    void changed();
};
