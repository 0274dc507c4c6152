// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusItem.h"
#include "DBusMenuExporter.h"
#include "Desktop.h"
#include "ExportedMenu.h"
#include "EyeGeometry.h"
#include "SessionBus.h"
#include "ShellLog.h"
#include "StatusNotifierItem.h"
#include "SymbolicEye.h"

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

const QString menuPath = QStringLiteral("/MenuBar");

QString symbolicName(bool open) {
    return SymbolicEye::iconName(open);
}

QList<std::pair<QRect, qreal>> screensNow() {
    QList<std::pair<QRect, qreal>> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->devicePixelRatio()});
    return screens;
}

} // namespace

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

void StatusItem::setIconStyle(IconStyle style) {
    if (style == m_style)
        return;
    m_style = style;
    m_shownOpen.reset(); // drawn again the other way
    update(m_open, m_desktopDark, m_tooltip);
}

void StatusItem::show() {
    if (m_item) {
        startItem();
        return;
    }
    m_tray->show();
    // An XEmbed tray places the icon a moment after it is shown; then the tray's own colour
    // can be read behind it.
    for (const int ms : {700, 2500})
        QTimer::singleShot(ms, this, [this] { update(m_open, m_desktopDark, m_tooltip); });
}

void StatusItem::showOnNewBus() {
    // An XEmbed icon stays where it is; the item and its menu are put on the new bus.
    if (m_item)
        startItem();
}

void StatusItem::startItem() {
    const QDBusConnection bus = SessionBus::connection();
    if (!m_exporter->publish(bus, menuPath))
        qCWarning(shellLog).noquote() << "the tray menu's path is taken on the bus";
    m_item->setMenuPath(menuPath);
    m_item->start(bus);
}

void StatusItem::exportMenu(QMenu* menu) {
    m_menu = menu;
    if (m_item)
        return;
    m_exporter = new DBusMenuExporter(this);
    m_exported = new ExportedMenu(*menu, *m_exporter, this);
    connect(m_exporter, &DBusMenuExporter::opened, this, [this](int id) {
        if (id == 0)
            Q_EMIT menuOpened();
    });
    m_item = new StatusNotifierItem(QStringLiteral("sorvanel"), this);
    m_item->setTitle(QStringLiteral("Sorvanel"));
    m_shownOpen.reset();
    update(m_open, m_desktopDark, m_tooltip);
    connect(m_item, &StatusNotifierItem::hostFound, this, &StatusItem::hostFound);
    connect(m_item, &StatusNotifierItem::registered, this,
            [this] { qCDebug(shellLog).noquote() << "tray item registered as" << m_item->serviceName(); });
    connect(m_item, &StatusNotifierItem::called, this, [this](const StatusNotifierItem::Call& call) {
        static const TrayButton buttons[] = {TrayButton::left, TrayButton::middle, TrayButton::right};
        TrayClick click{buttons[int(call.request)], QGuiApplication::queryKeyboardModifiers(), {}, {}};
        click.at = clickPoint(call.host, call.at, screensNow());
        click.activationToken = call.activationToken;
        m_lastClick = click.at;
        qCDebug(shellLog).noquote() << "tray host" << call.host << "sent" << call.at << "global"
                                    << (click.at ? *click.at : QPoint()) << bool(click.at);
        Q_EMIT clicked(click);
    });
}

void StatusItem::hostFound(const QString& process) {
    // Every host gets the menu. GNOME's AppIndicator extension (43) opens it on a single left
    // click too, and calls Activate only on a double one: it shows no item without a menu,
    // never calls ContextMenu, and opens no empty menu, so no single click of it can reach
    // the item instead.
    qCDebug(shellLog).noquote() << "tray host" << process;
}

std::optional<QPoint> StatusItem::clickPoint(const QString& host, const QPoint& sent,
                                             const QList<std::pair<QRect, qreal>>& screens) {
    // GNOME Shell and Plasma send where the pointer was on the whole desktop, in the window
    // system's pixels; others (waybar) send it within the icon, or nothing useful.
    static const QStringList global = {QStringLiteral("gnome-shell"), QStringLiteral("plasmashell")};
    if (!global.contains(host))
        return std::nullopt;
    // Qt keeps each screen's corner where the window system has it and scales what lies
    // beyond by the screen's ratio.
    for (const auto& [geometry, ratio] : screens) {
        const qreal r = ratio > 0 ? ratio : 1;
        const QRect native(geometry.topLeft(), (QSizeF(geometry.size()) * r).toSize());
        if (native.contains(sent))
            return geometry.topLeft() + ((sent - geometry.topLeft()).toPointF() / r).toPoint();
    }
    return std::nullopt;
}

QString StatusItem::iconThemePath() {
    const QString base = QCoreApplication::applicationDirPath();
    const QString icon = QStringLiteral("/hicolor/symbolic/apps/%1.svg").arg(symbolicName(true));
    for (const QString& folder : {base + QStringLiteral("/icons"), base + QStringLiteral("/../share/icons")})
        if (QFileInfo::exists(folder + icon))
            return QFileInfo(folder).canonicalFilePath();
    return {};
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
        const QIcon icon = EyeGeometry::menuBarIcon(open, EyeGeometry::menuBarColour(dark));
        m_tray->setIcon(icon);
        if (m_item) {
            QList<TrayPixmap> pixmaps;
            for (const QSize& size : icon.availableSizes()) {
                const QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
                QList<quint32> pixels;
                pixels.reserve(qsizetype(image.width()) * image.height());
                for (int y = 0; y < image.height(); ++y) {
                    const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
                    pixels.append(QList<quint32>(line, line + image.width()));
                }
                pixmaps << StatusNotifierItem::pixmapOf(image.width(), image.height(), pixels);
            }
            m_item->setIconPixmaps(pixmaps);
            if (m_style == IconStyle::symbolic)
                m_item->setIconName(symbolicName(open), iconThemePath());
            else
                m_item->setIconName(QString(), QString());
        }
        m_shownOpen = open;
        m_shownDark = dark;
        qCDebug(shellLog).noquote() << "icon" << (open ? "open" : "closed") << (dark ? "white" : "black")
                                    << (m_item && m_style == IconStyle::symbolic ? "symbolic" : "");
    }
    if (m_tooltip != tooltip || (m_item && m_item->toolTip().title != tooltip)) {
        m_tooltip = tooltip;
        m_tray->setToolTip(tooltip);
        if (m_item)
            m_item->setToolTip(tooltip, QString());
        qCDebug(shellLog).noquote() << "tooltip" << tooltip;
    }
}

QString StatusItem::tooltip() const {
    return m_tooltip;
}

QRect StatusItem::geometry() const {
    // A host that shows the item over D-Bus does not say where it is.
    return m_item ? QRect() : m_tray->geometry();
}

void StatusItem::popUp(QMenu* menu) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QRect icon = geometry();
    const QPoint at = icon.isValid() && !icon.isEmpty() ? icon.bottomLeft() + QPoint(0, 1)
                      : m_lastClick                     ? *m_lastClick
                                                        : QCursor::pos();
    menu->popup(at);
}
