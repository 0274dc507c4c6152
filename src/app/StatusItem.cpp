#include "StatusItem.h"
#include "EyeGeometry.h"
#include "ShellLog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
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
}

void StatusItem::update(bool open, bool dark, const QString& tooltip) {
    m_open = open;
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
