// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandSide.h"
#include "BarColour.h"
#include "SwayBars.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

// GNOME Shell's top bar and Plasma's default panel, in device-independent pixels.
constexpr int gnomeTopBar = 32;
constexpr int plasmaPanel = 44;

} // namespace

WaylandSide::WaylandSide(SwayBars* sway, const QString& currentDesktop, QObject* parent)
    : DesktopSide(parent)
    , m_sway(sway)
    , m_desktop(currentDesktop) {
    // The side takes ownership and passes sway's changed() on as its own.
    if (m_sway) {
        m_sway->setParent(this);
        connect(m_sway, &SwayBars::changed, this, &DesktopSide::changed);
    }
}

// The strip is clamped to the screen's height. On a 1920x1080 screen at 0,0, Plasma's panel covers
// y 1036 to 1079.
QRect WaylandSide::knownBar(const QString& currentDesktop, const QRect& screen) {
    if (BarColour::names(currentDesktop, QLatin1String("GNOME")))
        return QRect(screen.x(), screen.y(), screen.width(), std::min(gnomeTopBar, screen.height()));
    if (BarColour::names(currentDesktop, QLatin1String("KDE")))
        return QRect(screen.x(), screen.y() + std::max(0, screen.height() - plasmaPanel), screen.width(),
                     std::min(plasmaPanel, screen.height()));
    return {};
}

QRect WaylandSide::clearOfPanels(const QRect& area) const {
    if (m_sway) {
        // The reply comes later, so this call answers from the last known outputs; changed()
        // follows if they differ.
        m_sway->refresh();
        return SwayBars::clear(m_sway->outputs(), area);
    }
    QRect clear = area;
    for (const QRect& bar : panelStrips()) {
        if (!bar.intersects(clear))
            continue;
        // Off the edge the bar runs along.
        if (bar.width() >= bar.height()) {
            // The side of the area's centre on which the bar lies tells which edge to move.
            // GNOME's bar over rows 0 to 31 moves the top of an area starting at 0 to 32.
            if (bar.center().y() < clear.center().y())
                clear.setTop(std::max(clear.top(), bar.bottom() + 1));
            else
                clear.setBottom(std::min(clear.bottom(), bar.top() - 1));
        }
    }
    // An area that the bars cover whole is given back as it was.
    return clear.isEmpty() ? area : clear;
}

QList<QRect> WaylandSide::panelStrips() const {
    if (m_sway)
        return SwayBars::strips(m_sway->outputs());
    QList<QRect> strips;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect bar = knownBar(m_desktop, screen->geometry());
        if (!bar.isEmpty())
            strips.append(bar);
    }
    return strips;
}

void WaylandSide::keepFromFocus(QWindow* window) {
    if (!m_sway || !window)
        return;
    // Qt's Wayland client sends the desktop file's name as the app id.
    const QString title = window->title();
    const QString appId = QGuiApplication::desktopFileName();
    // A quote would end the quoted criterion early, and a title already told needs no second rule.
    if (title.isEmpty() || appId.isEmpty() || m_unfocused.contains(title) || title.contains(u'"') ||
        appId.contains(u'"'))
        return;
    m_unfocused << title;
    // Escaped and anchored, so that the name and title match literally and whole. The two-string
    // arg() fills both places at once, so a "%2" within the app id is not taken for a place.
    m_sway->command(QStringLiteral("no_focus [app_id=\"^%1$\" title=\"^%2$\"]")
                        .arg(QRegularExpression::escape(appId), QRegularExpression::escape(title)));
}

// The variable belongs to the whole process, so the window plays no part.
void WaylandSide::useActivationToken(QWindow*, const QString& token) {
    // Qt's Wayland client reads it, once, when the window next asks to be activated.
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}
