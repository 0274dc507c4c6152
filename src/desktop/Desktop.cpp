// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"
#include "BarColour.h"
#include "DesktopSide.h"
#include "SwayBars.h"
#include "WaylandSide.h"
#include "X11Side.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QThreadPool>

namespace {

// Answers the shell's questions about the desktop by forwarding most of them to one DesktopSide,
// which is picked on the first call and kept. The bar's colour takes another path: barDark()
// starts one background read of kdeglobals on Plasma and answers at once from what is known so
// far, and the side's changed() tells listeners to ask again when the read is done. The
// application object must exist before the first call, because its platform name decides the
// choice, and no call may follow its destruction, because it owns the side.
QString currentDesktop() {
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP");
}

// The side chosen on first use, and what is read once for the bar's colour.
struct Chosen {
    Desktop::Session session = Desktop::Session::other;
    DesktopSide* side = nullptr;
    std::optional<bool> plasmaDark;
    bool plasmaAsked = false;
};

// The static's initialiser makes the choice once, so later changes to the environment do not alter
// it. For example, "xcb" with WAYLAND_DISPLAY set gives xwayland, and "wayland-egl" gives wayland
// through the prefix test. "offscreen" stays `other` and still gets an X11Side, which finds no X
// connection and gives its fallback answers.
Chosen& chosen() {
    static Chosen state = [] {
        Chosen made;
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("xcb"))
            made.session = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? Desktop::Session::x11
                                                                          : Desktop::Session::xwayland;
        else if (platform.startsWith(QLatin1String("wayland")))
            made.session = Desktop::Session::wayland;
        // Sway's bars are no X windows and set no struts: sway itself says where they are.
        const QString swaySocket = qEnvironmentVariable("SWAYSOCK");
        // Made without a parent, and it starts connecting in its constructor; the side built below
        // adopts it.
        SwayBars* sway = made.session != Desktop::Session::x11 && made.session != Desktop::Session::other &&
                                 !swaySocket.isEmpty()
                             ? new SwayBars(swaySocket)
                             : nullptr;
        if (made.session == Desktop::Session::wayland)
            made.side = new WaylandSide(sway, currentDesktop(), qGuiApp);
        else
            made.side = new X11Side(sway, qGuiApp);
        return made;
    }();
    return state;
}

DesktopSide& side() {
    return *chosen().side;
}

// Reads Plasma's colour scheme off the GUI thread, once; told through the notifier.
void askPlasmaScheme() {
    Chosen& state = chosen();
    if (state.plasmaAsked || !BarColour::names(currentDesktop(), QLatin1String("KDE")))
        return;
    // Set before the read starts, so calls that come while it is under way queue no second one.
    state.plasmaAsked = true;
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                             .filePath(QStringLiteral("kdeglobals"));
    const QPointer<DesktopSide> target(state.side);
    QThreadPool::globalInstance()->start([path, target] {
        QFile file(path);
        // At most 1 MiB is read; a file that cannot be opened leaves the scheme unknown.
        const std::optional<bool> dark =
            file.open(QIODevice::ReadOnly) ? BarColour::plasmaSchemeDark(file.read(1 << 20)) : std::nullopt;
        if (!target)
            return;
        // Queued to the side's own thread, so that plasmaDark is written where barDark() reads it.
        // The side may be gone by the time the call runs, hence the second test.
        QMetaObject::invokeMethod(target, [target, dark] {
            if (!target)
                return;
            chosen().plasmaDark = dark;
            Q_EMIT target->changed();
        });
    });
}

} // namespace

Desktop::Session Desktop::session() {
    return chosen().session;
}

// A null screen gives an empty rectangle.
QRect Desktop::workArea(const QScreen* screen) {
    return screen ? clearOfPanels(screen->availableGeometry()) : QRect();
}

QRect Desktop::clearOfPanels(const QRect& area) {
    return side().clearOfPanels(area);
}

QList<QRect> Desktop::panelStrips() {
    return side().panelStrips();
}

bool Desktop::canPlaceWindows() {
    return side().canPlaceWindows();
}

void Desktop::useActivationToken(QWindow* window, const QString& token) {
    side().useActivationToken(window, token);
}

void Desktop::placeWindow(QWindow* window, const QPoint& topLeft) {
    side().placeWindow(window, topLeft);
}

bool Desktop::translucentWindows() {
    return side().translucentWindows();
}

bool Desktop::windowManagerRuns() {
    return side().windowManagerRuns();
}

bool Desktop::grabSeesEveryClick() {
    return side().grabSeesEveryClick();
}

bool Desktop::pointerKnown() {
    return side().pointerKnown();
}

void Desktop::keepOffTaskbar(QWindow* window) {
    side().keepOffTaskbar(window);
}

void Desktop::keepFromFocus(QWindow* window) {
    side().keepFromFocus(window);
}

std::optional<bool> Desktop::barDark() {
    askPlasmaScheme();
    QString desktop = currentDesktop();
    // sway 1.7 names itself nowhere but in its IPC socket.
    if (desktop.isEmpty() && chosen().session != Session::x11 && !qEnvironmentVariableIsEmpty("SWAYSOCK"))
        desktop = QStringLiteral("sway");
    return BarColour::barDark(desktop, chosen().plasmaDark);
}

bool Desktop::hostRecoloursSymbolicIcons() {
    return BarColour::recoloursSymbolicIcons(currentDesktop());
}

// The side is its own notifier, so asking for it makes the choice if nothing has yet. The
// application owns it; callers must not delete it.
DesktopSide* Desktop::notifier() {
    return &side();
}
