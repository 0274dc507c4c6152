// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Keeps a view on the shared AnimationClock exactly while it is visible and wants frames
// (an open eye with its sheen, a border with a shimmer, a running spring). A hidden view,
// or one with nothing to animate, costs no timer at all.
class ClockSubscription : public QObject {
public:
    // `onTick` runs on every tick while attached; by default the view repaints.
    explicit ClockSubscription(QWidget* view, std::function<void(double)> onTick = {});
    ~ClockSubscription() override;

    void setWanted(bool wanted);
    bool wanted() const { return m_wanted; }
    bool attached() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();

    QWidget* m_view;
    std::function<void(double)> m_onTick;
    bool m_wanted = false;
};
