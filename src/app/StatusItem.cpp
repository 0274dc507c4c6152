// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusItem.h"
#include "Desktop.h"
#include "EyeGeometry.h"
#include "ShellLog.h"

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>
#include <vector>

StatusItem::StatusItem(QObject* parent)
    : QObject(parent)
    , m_tray(new QSystemTrayIcon(this)) {
    m_tray->setIcon(EyeGeometry::menuBarIcon(false, EyeGeometry::menuBarColour(false)));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            Q_EMIT clicked(TrayClick::plain(TrayButton::left, modifiers));
            break;
        case QSystemTrayIcon::Context:
            Q_EMIT clicked(TrayClick::plain(TrayButton::right, modifiers));
            break;
        case QSystemTrayIcon::MiddleClick:
            Q_EMIT clicked(TrayClick::plain(TrayButton::middle, modifiers));
            break;
        case QSystemTrayIcon::Unknown:
            Q_EMIT clicked(std::nullopt);
            break;
        case QSystemTrayIcon::DoubleClick:
            // The first click of a double click was already routed.
            break;
        }
    });
}

StatusItem::~StatusItem() = default;

bool StatusItem::trayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void StatusItem::show() {
    m_tray->show();
    // An XEmbed tray places the icon a moment after it is shown; then the tray's own colour
    // can be read behind it.
    for (const int ms : {700, 2500})
        QTimer::singleShot(ms, this, [this] { update(m_open, m_desktopDark, m_tray->toolTip()); });
}

// Qt's item for a host that shows it over D-Bus holds a connection of its own, which a bus
// that went away takes with it. A new item is no way back: Qt 6.8 (not 6.4) asks its own shared
// connection, lost for good too, whether the host is there, and falls back to an XEmbed icon
// the host never hears of. The same item, hidden and shown again, connects afresh once the
// lost connection's name is let go. Qt names it after the process and a count of the items
// it made (temporary ones among them, one per look for a tray); this item, made at start-up
// and kept, has a low count. Only lost connections are let go.
void StatusItem::showOnNewBus() {
    constexpr int itemsLooked = 256;
    const QString prefix =
        QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(QCoreApplication::applicationPid());
    for (int count = 1; count <= itemsLooked; ++count) {
        const QString name = prefix + QString::number(count);
        const QDBusConnection held(name);
        if (!held.name().isEmpty() && !held.isConnected())
            QDBusConnection::disconnectFromBus(name);
    }
    m_tray->hide();
    show();
}

namespace {

// The screen's pixels in `area` (global).
QImage grabbed(const QRect& area) {
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        return {};
    const QRect local = area.translated(-screen->geometry().topLeft());
    return screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
}

// How light the rim of the icon's place is, which the eye never reaches.
std::optional<qreal> rimLightness(const QImage& shot) {
    if (shot.width() < 2 || shot.height() < 2)
        return std::nullopt;
    qreal lightness = 0;
    int samples = 0;
    const auto add = [&](int x, int y) {
        lightness += QColor(shot.pixel(x, y)).lightnessF();
        ++samples;
    };
    for (int x = 0; x < shot.width(); ++x) {
        add(x, 0);
        add(x, shot.height() - 1);
    }
    for (int y = 1; y < shot.height() - 1; ++y) {
        add(0, y);
        add(shot.width() - 1, y);
    }
    return lightness / samples;
}

// How light most of a panel is: the median, so that its icons and text do not count.
std::optional<qreal> medianLightness(const QList<QImage>& shots) {
    std::vector<qreal> values;
    for (const QImage& shot : shots)
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                values.push_back(QColor(shot.pixel(x, y)).lightnessF());
    if (values.empty())
        return std::nullopt;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

std::optional<bool> StatusItem::trayBackgroundDark() {
    // Where the tray gives the icon's place (XEmbed), what lies behind it; else (a host that
    // shows the icon over D-Bus) the panels along the screen's edges, one of which holds it.
    const QRect icon = geometry();
    const bool placed = icon.isValid() && !icon.isEmpty();
    const QList<QRect> panels = placed ? QList<QRect>{} : Desktop::panelStrips();
    QRect key = icon;
    for (const QRect& panel : panels)
        key |= panel;
    if (!key.isValid() || key.isEmpty())
        return std::nullopt;
    if (key == m_sampledAt)
        return m_sampledDark;
    std::optional<qreal> lightness;
    if (placed) {
        lightness = rimLightness(grabbed(icon));
    } else {
        QList<QImage> shots;
        for (const QRect& panel : panels)
            shots << grabbed(panel);
        lightness = medianLightness(shots);
    }
    if (!lightness)
        return std::nullopt;
    m_sampledAt = key;
    m_sampledDark = *lightness < 0.5;
    qCDebug(shellLog).noquote() << (placed ? "tray behind the icon" : "tray behind the icon (the panels)")
                                << (*m_sampledDark ? "dark" : "light");
    return m_sampledDark;
}

void StatusItem::update(bool open, bool desktopDark, const QString& tooltip) {
    m_open = open;
    if (desktopDark != m_desktopDark)
        m_sampledAt = QRect(); // the desktop changed its colours: read the tray again
    m_desktopDark = desktopDark;
    // The tray's own colour where it can be read behind the icon; else the desktop's side.
    const bool dark = trayBackgroundDark().value_or(desktopDark);
    m_dark = dark;
    if (m_shownOpen != open || m_shownDark != dark) {
        m_tray->setIcon(EyeGeometry::menuBarIcon(open, EyeGeometry::menuBarColour(dark)));
        m_shownOpen = open;
        m_shownDark = dark;
        qCDebug(shellLog).noquote() << "icon" << (open ? "open" : "closed") << (dark ? "white" : "black");
    }
    if (m_tray->toolTip() != tooltip) {
        m_tray->setToolTip(tooltip);
        qCDebug(shellLog).noquote() << "tooltip" << tooltip;
    }
}

QString StatusItem::tooltip() const {
    return m_tray->toolTip();
}

QRect StatusItem::geometry() const {
    return m_tray->geometry();
}

void StatusItem::popUp(QMenu* menu) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QRect icon = geometry();
    const QPoint at = icon.isValid() && !icon.isEmpty() ? icon.bottomLeft() + QPoint(0, 1) : QCursor::pos();
    menu->popup(at);
}

void StatusItem::exportMenu(QMenu* menu) {
    m_tray->setContextMenu(menu);
}
