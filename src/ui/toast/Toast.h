// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToastPlacement.h"
#include "ToastPresenter.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class Clock;
class ClockTimer;
class QWidget;
class ToastView;

// The one floating notice. It never takes focus, lets clicks through, floats above other
// windows on every workspace and rests under the top edge of the screen under the pointer.
// It slides down while fading in, stays its given time and fades out; a newer toast takes
// its place at once and gets its own full time.
class Toast : public QObject, public ToastPresenter {
    Q_OBJECT
public:
    enum class State { absent, fadingIn, resting, fadingOut, hidden };

    // Where the toast reads the desktop; tests give their own.
    struct Desktop {
        std::function<QPoint()> pointer;
        std::function<QList<ToastPlacement::Screen>()> screens;
        std::function<int()> primary; // index into screens()
        std::function<bool()> translucent;
        static Desktop system();
    };

    // The toast of the running program, on the system clock; created on first use.
    static Toast& shared();

    explicit Toast(Clock& clock, Desktop desktop = Desktop::system(), QObject* parent = nullptr);
    ~Toast() override;

    void show(const QString& title, const QString& detail, const QString& symbol, double seconds) override;

    // The colour scheme of this toast and the next ones: the palette of the toast's window.
    void setDark(bool dark);
    bool dark() const { return m_dark; }

    State state() const { return m_state; }
    // The window, made by the first toast and kept; null before it.
    QWidget* panel() const { return m_panel.get(); }
    ToastView* view() const;
    QPoint restingPosition() const { return m_rest; }

    static constexpr int frameMs = 20;

private:
    void hide();
    void createPanel();
    void startFrames();
    void frame();
    double elapsed() const;

    Clock& m_clock;
    Desktop m_desktop;
    std::unique_ptr<QWidget> m_panel;
    QPointer<ToastView> m_view;
    std::unique_ptr<ClockTimer> m_hideWork;
    std::unique_ptr<ClockTimer> m_frames;
    State m_state = State::absent;
    QDateTime m_motionStart;
    QPoint m_rest;
    double m_fadeFrom = 1;
    bool m_dark = false;
};
