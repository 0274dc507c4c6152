// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toast.h"

#include "Clock.h"
#include "Desktop.h"
#include "SchemePalette.h"
#include "ToastMotion.h"
#include "ToastView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>

Toast::Desktop Toast::Desktop::system() {
    Desktop desktop;
    desktop.pointer = [] { return QCursor::pos(); };
    desktop.screens = [] {
        QList<ToastPlacement::Screen> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append({screen->geometry(), ::Desktop::clearOfPanels(screen->availableGeometry())});
        return screens;
    };
    desktop.primary = [] {
        return int(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
    };
    desktop.translucent = &::Desktop::translucentWindows;
    return desktop;
}

Toast& Toast::shared() {
    // Lives as long as the process; its window goes with the display connection.
    static Toast* toast = new Toast(Clock::system());
    return *toast;
}

Toast::Toast(Clock& clock, Desktop desktop, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_desktop(std::move(desktop)) {}

// Defined here because the header only declares the types held by the unique pointers. The timers
// are declared after the window and so are destroyed before it, which matters as the frame
// callback holds a bare `this`.
Toast::~Toast() = default;

void Toast::setDark(bool dark) {
    m_dark = dark;
    // The view inherits the window's palette and drops its cached shadow when that changes. Before
    // the first toast only the flag is kept, and createPanel applies it.
    if (m_panel)
        m_panel->setPalette(SchemePalette::make(dark));
}

void Toast::createPanel() {
    // A tool window the window manager leaves alone: no taskbar entry, no focus, on every
    // workspace and above the others; the input flag lets clicks reach what lies below.
    m_panel =
        std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                               Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                                               Qt::X11BypassWindowManagerHint);
    m_panel->setObjectName(QStringLiteral("toast"));
    m_panel->setWindowTitle(QStringLiteral("Sorvanel notice"));
    m_panel->setAttribute(Qt::WA_TranslucentBackground);
    m_panel->setAttribute(Qt::WA_ShowWithoutActivating);
    m_panel->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    m_panel->setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    m_panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_panel->setFocusPolicy(Qt::NoFocus);
    // A compositor that focuses every new window (sway) is told of this one before it shows.
    m_panel->winId();
    ::Desktop::keepFromFocus(m_panel->windowHandle());
    m_panel->setPalette(SchemePalette::make(m_dark));
}

void Toast::show(const QString& title, const QString& detail, const QString& symbol, double seconds) {
    if (!m_panel)
        createPanel();
    // The pointer is a QPointer, so it is null before the first toast and deleting it then does
    // nothing.
    delete m_view;
    m_view = new ToastView(title, detail, symbol, m_panel.get());
    const QSize size = m_view->sizeHint();
    m_view->setGeometry(QRect(QPoint(0, 0), size));
    m_panel->setFixedSize(size);
    // Without a compositor the transparent margin would show black: cut the window to the
    // capsule and its edge line, and go without the shadow.
    const bool translucent = !m_desktop.translucent || m_desktop.translucent();
    m_view->setOpaque(!translucent);
    if (translucent) {
        // The window is reused, so a mask left by an earlier toast would cut this one to the wrong
        // shape.
        m_panel->clearMask();
    } else {
        m_panel->setMask(m_view->opaqueShape());
    }

    const QList<ToastPlacement::Screen> screens =
        m_desktop.screens ? m_desktop.screens() : QList<ToastPlacement::Screen>();
    m_rest = ToastPlacement::place(m_desktop.pointer ? m_desktop.pointer() : QPoint(), screens, size,
                                   m_desktop.primary ? m_desktop.primary() : 0);
    // With a usable area starting at y = 30 the toast rests at 24 and starts at 10.
    m_panel->move(m_rest - QPoint(0, ToastPlacement::slideDistance));
    // Set before the window is shown, or a new toast would flash at full strength ahead of its
    // first frame.
    m_panel->setWindowOpacity(0);
    // A child added to a window that is already visible stays hidden until shown, which is the
    // case when one toast replaces another.
    m_view->show();
    m_panel->show();
    m_panel->raise();

    m_state = State::fadingIn;
    startFrames();

    // The time counts from here and includes the fade in: 2.5 seconds become 2500 ms, and a
    // negative time becomes 0.
    const auto delay = std::chrono::milliseconds(std::llround(std::max(seconds, 0.0) * 1000));
    QPointer<Toast> self(this);
    // Assigning the new timer drops the previous toast's pending hide, which would otherwise end
    // this one early.
    m_hideWork = m_clock.schedule(delay, false, [self] {
        if (self)
            self->hide();
    });
}

void Toast::hide() {
    if (!m_panel || m_state == State::fadingOut || m_state == State::hidden)
        return;
    // A toast shorter than its slide stops sliding and fades from where it is.
    m_panel->move(m_rest);
    // Fading starts at the opacity reached so far, so a toast hidden at 0.6 does not jump to 1
    // first.
    m_fadeFrom = m_panel->windowOpacity();
    m_state = State::fadingOut;
    startFrames();
}

// Shared by both motions: the new start time puts elapsed back to zero, and the new timer takes
// the place of one still running. At 20 ms a tick, the 0.28 s fade in takes about 14 frames and
// the 0.4 s fade out about 20.
void Toast::startFrames() {
    m_motionStart = m_clock.now();
    m_frames = m_clock.schedule(std::chrono::milliseconds(frameMs), true, [this] { frame(); });
}

ToastView* Toast::view() const {
    return m_view;
}

double Toast::elapsed() const {
    return m_motionStart.msecsTo(m_clock.now()) / 1000.0;
}

void Toast::frame() {
    const double t = elapsed();
    if (m_state == State::fadingIn) {
        const ToastMotion::Frame f = ToastMotion::fadeIn(t);
        m_panel->move(m_rest - QPoint(0, int(std::lround(f.lift))));
        m_panel->setWindowOpacity(f.opacity);
        // The motion is clamped at its end, so this last frame has already put the window at its
        // resting place, however late it came.
        if (t >= ToastMotion::fadeInSeconds) {
            m_state = State::resting;
            m_frames.reset();
        }
    } else if (m_state == State::fadingOut) {
        m_panel->setWindowOpacity(ToastMotion::fadeOut(t, m_fadeFrom));
        if (t >= ToastMotion::fadeOutSeconds) {
            m_frames.reset();
            // A show in the meantime would have raised the opacity again and taken over.
            if (m_panel->windowOpacity() <= 0) {
                m_panel->hide();
                m_state = State::hidden;
            }
        }
    } else {
        m_frames.reset();
    }
}
