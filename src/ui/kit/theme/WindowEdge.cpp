// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowEdge.h"

#include "Desktop.h"
#include "Theme.h"

#include <QEvent>
#include <QPainter>

// Lays a mouse-transparent child over a window and strokes a thin frame just inside its border.
// The widget starts hidden, and each call of showWhereNoShadow() decides afresh whether it shows.
// An event filter on the window keeps its size and stacking in step, while paintEvent() takes the
// colour from the current palette.
WindowEdge::WindowEdge(QWidget* window)
    : QWidget(window)
    , m_window(window) {
    setObjectName(QStringLiteral("windowEdge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    window->installEventFilter(this);
    setGeometry(window->rect());
    hide();
}

void WindowEdge::showWhereNoShadow() {
    setVisible(!Desktop::translucentWindows());
    if (isVisible()) {
        setGeometry(m_window ? m_window->rect() : QRect());
        raise();
    }
}

bool WindowEdge::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::Resize)
            setGeometry(m_window->rect());
        // Content added later lands above; the edge goes back on top.
        else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::LayoutRequest)
            raise();
    }
    // The window's events are only watched: the inherited filter returns false, so the window
    // still handles them itself.
    return QWidget::eventFilter(watched, event);
}

void WindowEdge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::of(this).separator(), 1));
    painter.setBrush(Qt::NoBrush);
    // Centred on the outermost pixels: one whole pixel wide at any scale.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
