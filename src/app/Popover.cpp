// SPDX-License-Identifier: GPL-3.0-or-later
#include "Popover.h"
#include "ClickCatcher.h"
#include "Desktop.h"
#include "DesktopSide.h"
#include "Placement.h"
#include "ShellLog.h"
#include "WindowEdge.h"

#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int fadeInMs = 120;
constexpr int fadeOutMs = 90;
// Longer than a click's press and release on a busy machine, shorter than any two clicks
// a person means as two.
constexpr qint64 sameClickMs = 300;

// A screen reader names the panel as the program and reads it as a dialog, not as an
// anonymous window.
QAccessibleInterface* accessiblePanel(const QString& className, QObject* object) {
    if (className != QLatin1String("Popover") || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog,
                                 QStringLiteral("Sorvanel"));
}

} // namespace

Popover::Popover(QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowStaysOnTopHint) {
    static const bool factory = (QAccessible::installFactory(&accessiblePanel), true);
    Q_UNUSED(factory);
    setObjectName(QStringLiteral("Popover"));
    setWindowTitle(QStringLiteral("Sorvanel"));
    setAccessibleName(QStringLiteral("Sorvanel"));
    // The bars became known (sway answers a moment after start): clear of them.
    connect(Desktop::notifier(), &DesktopSide::changed, this, [this] {
        if (shown())
            place();
    });
    // Whatever receives a click outside, the focus leaves the program or this window.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && shown()) {
            qCDebug(shellLog) << "panel closes: the program lost the focus";
            dismiss();
        }
    });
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
    m_click.reset();
    open({});
}

void Popover::showFrom(const QPoint& click, const QString& activationToken) {
    m_anchor = QRect(click, QSize(1, 1));
    m_click = click;
    open(activationToken);
}

void Popover::open(const QString& activationToken) {
    m_closing = false;
    m_fade->stop();
    if (const QRect free = area(); free.isValid())
        Q_EMIT roomChanged(free.height());
    adjustSize();
    place();
    m_edge->showWhereNoShadow();
    setWindowOpacity(0);
    winId(); // the native window, which the window manager is told about before it maps it
    Desktop::keepOffTaskbar(windowHandle());
    Desktop::useActivationToken(windowHandle(), activationToken);
    m_placeOnExpose = true;
    windowHandle()->removeEventFilter(this);
    windowHandle()->installEventFilter(this);
    showCatcher();
    show();
    raise();
    activateWindow();
    if (Desktop::grabSeesEveryClick())
        grabPointer();
    if (m_content)
        m_content->setFocus(Qt::PopupFocusReason);
    m_fade->setDuration(fadeInMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->start();
    qCDebug(shellLog).noquote() << QStringLiteral("panel shown at %1,%2 %3x%4 %5 %6,%7 %8x%9")
                                       .arg(x())
                                       .arg(y())
                                       .arg(width())
                                       .arg(height())
                                       .arg(m_click ? QStringLiteral("by the click")
                                                    : QStringLiteral("under"))
                                       .arg(m_anchor.x())
                                       .arg(m_anchor.y())
                                       .arg(m_anchor.width())
                                       .arg(m_anchor.height());
}

void Popover::dismiss() {
    if (!shown())
        return;
    m_closing = true;
    m_closedAt.start();
    releasePointer();
    if (m_catcher)
        m_catcher->hide();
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
    return !shown() && m_closedAt.isValid() && m_closedAt.elapsed() < sameClickMs;
}

bool Popover::event(QEvent* event) {
    // The content grew or shrank (the keep list opened): keep hanging from the anchor.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        const bool handled = QWidget::event(event);
        if (isVisible())
            place();
        return handled;
    }
    if (event->type() == QEvent::WindowDeactivate && shown()) {
        qCDebug(shellLog) << "panel closes: it lost the focus";
        dismiss();
    }
    return QWidget::event(event);
}

bool Popover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        // The X server grabs only for a window on screen; a window manager that placed it
        // elsewhere is told where it goes once it has it.
        if (m_wantsGrab)
            grabPointer();
        if (m_placeOnExpose) {
            m_placeOnExpose = false;
            Desktop::placeWindow(windowHandle(), pos());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Popover::grabPointer() {
    m_wantsGrab = true;
    QWindow* window = windowHandle();
    if (!window)
        return;
    window->removeEventFilter(this);
    window->installEventFilter(this);
    // The window's own grab, not the widget's: the panel's controls still get their clicks.
    if (window->isExposed() && window->setMouseGrabEnabled(true)) {
        m_wantsGrab = false;
        m_grabbed = true;
    }
}

void Popover::releasePointer() {
    m_wantsGrab = false;
    if (m_grabbed && windowHandle())
        windowHandle()->setMouseGrabEnabled(false);
    m_grabbed = false;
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
    QWidget::mousePressEvent(event);
    // Only a held pointer brings presses outside here.
    if (outside)
        pressOutside(button, global, modifiers);
}

void Popover::pressOutside(Qt::MouseButton button, const QPoint& global, Qt::KeyboardModifiers modifiers) {
    // The press goes no further, so a click on the tray icon that closes the panel does not
    // also open it again.
    qCDebug(shellLog).noquote()
        << QStringLiteral("panel closes: a press outside at %1,%2").arg(global.x()).arg(global.y());
    dismiss();
    Q_EMIT pressedOutside(button, global, modifiers);
}

void Popover::showCatcher() {
    if (!ClickCatcher::needed())
        return;
    if (!m_catcher) {
        // A window of its own, not a child: the window manager keeps a child above its parent.
        m_catcher = new ClickCatcher;
        connect(this, &QObject::destroyed, m_catcher, &QObject::deleteLater);
        connect(m_catcher, &ClickCatcher::pressed, this, &Popover::pressOutside);
    }
    m_catcher->cover();
}

void Popover::hideEvent(QHideEvent* event) {
    releasePointer();
    if (m_catcher)
        m_catcher->hide();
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
    return Desktop::clearOfPanels(screen->availableGeometry());
}

void Popover::place() {
    const QRect free = area();
    if (!free.isValid())
        return;
    const QPoint topLeft = m_click ? Placement::fromClick(*m_click, size(), free, Desktop::panelStrips())
                                   : Placement::popover(m_anchor, size(), free);
    if (topLeft == pos())
        return;
    move(topLeft);
    if (isVisible())
        Desktop::placeWindow(windowHandle(), topLeft);
}
