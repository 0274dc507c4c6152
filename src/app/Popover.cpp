// SPDX-License-Identifier: GPL-3.0-or-later
#include "Popover.h"
#include "Placement.h"
#include "ShellLog.h"
#include "WindowEdge.h"
#include "X11Desktop.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int fadeInMs = 120;
constexpr int fadeOutMs = 90;
// Longer than a click's press and release on a busy machine, shorter than any two clicks
// a person means as two.
constexpr qint64 sameClickMs = 300;

} // namespace

Popover::Popover(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
    setObjectName(QStringLiteral("Popover"));
    setWindowTitle(QStringLiteral("Sorvanel"));
    // A click outside closes the panel and goes no further, so a click on the tray icon
    // that closed it does not reach the icon to open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Where no compositor draws the window's shadow, a hairline marks its edge instead.
    m_edge = new WindowEdge(this);
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (m_closing)
            hide();
    });
}

void Popover::setContent(QWidget* content) {
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    layout()->addWidget(content);
}

void Popover::showAt(const QRect& anchor) {
    m_anchor = anchor;
    m_closing = false;
    m_fade->stop();
    if (const QRect free = area(); free.isValid())
        Q_EMIT roomChanged(free.height());
    adjustSize();
    place();
    m_edge->showWhereNoShadow();
    setWindowOpacity(0);
    show();
    raise();
    activateWindow();
    if (m_content)
        m_content->setFocus(Qt::PopupFocusReason);
    m_fade->setDuration(fadeInMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->start();
    qCDebug(shellLog).noquote() << QStringLiteral("panel shown at %1,%2 %3x%4 under %5,%6 %7x%8")
                                       .arg(x())
                                       .arg(y())
                                       .arg(width())
                                       .arg(height())
                                       .arg(anchor.x())
                                       .arg(anchor.y())
                                       .arg(anchor.width())
                                       .arg(anchor.height());
}

void Popover::dismiss() {
    if (!shown())
        return;
    m_closing = true;
    m_fade->stop();
    m_fade->setDuration(fadeOutMs);
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(0.0);
    m_fade->start();
}

bool Popover::shown() const {
    return isVisible() && !m_closing;
}

bool Popover::justClosed() const {
    return !isVisible() && m_closedAt.isValid() && m_closedAt.elapsed() < sameClickMs;
}

bool Popover::event(QEvent* event) {
    // The content grew or shrank (the keep list opened): keep hanging from the anchor.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        const bool handled = QWidget::event(event);
        if (isVisible())
            place();
        return handled;
    }
    return QWidget::event(event);
}

void Popover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Popover::mousePressEvent(QMouseEvent* event) {
    const bool outside = !rect().contains(event->position().toPoint());
    const Qt::MouseButton button = event->button();
    const QPoint global = event->globalPosition().toPoint();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    QWidget::mousePressEvent(event); // closes a popup pressed outside
    if (outside)
        Q_EMIT pressedOutside(button, global, modifiers);
}

void Popover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_closing = false;
    m_fade->stop();
    setWindowOpacity(1);
    m_closedAt.start();
    qCDebug(shellLog) << "panel closed";
    Q_EMIT closed();
}

QRect Popover::area() const {
    QScreen* screen = QGuiApplication::screenAt(m_anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // The window manager takes the desktop's panels off the available area; where it does
    // not, or none runs, their struts are read here, so the panel never covers them.
    return X11Desktop::clearOfPanels(screen->availableGeometry());
}

void Popover::place() {
    const QRect free = area();
    if (!free.isValid())
        return;
    const QPoint topLeft = Placement::popover(m_anchor, size(), free);
    if (topLeft != pos())
        move(topLeft);
}
