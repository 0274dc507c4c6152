#include "StatusItem.h"
#include "EyeGeometry.h"
#include "ShellLog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QSystemTrayIcon>

StatusItem::StatusItem(QObject* parent)
    : QObject(parent)
    , m_tray(new QSystemTrayIcon(this)) {
    m_tray->setIcon(EyeGeometry::menuBarIcon(false, EyeGeometry::menuBarColour(false)));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            Q_EMIT clicked(TrayClick{TrayButton::left, modifiers});
            break;
        case QSystemTrayIcon::Context:
            Q_EMIT clicked(TrayClick{TrayButton::right, modifiers});
            break;
        case QSystemTrayIcon::MiddleClick:
            Q_EMIT clicked(TrayClick{TrayButton::middle, modifiers});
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

std::optional<bool> StatusItem::trayBackgroundDark() {
    const QRect icon = geometry();
    if (!icon.isValid() || icon.isEmpty())
        return std::nullopt;
    if (icon == m_sampledAt)
        return m_sampledDark;
    QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (!screen)
        return std::nullopt;
    const QRect local = icon.translated(-screen->geometry().topLeft());
    const QImage shot = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
    if (shot.width() < 2 || shot.height() < 2)
        return std::nullopt;
    // The rim of the icon's place, which the eye never reaches.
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
    m_sampledAt = icon;
    m_sampledDark = lightness / samples < 0.5;
    qCDebug(shellLog).noquote() << "tray behind the icon" << (*m_sampledDark ? "dark" : "light");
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
