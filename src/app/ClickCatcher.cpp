// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClickCatcher.h"
#include "Desktop.h"

#include <QColor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStringList>

ClickCatcher::ClickCatcher(QWidget* parent)
    // A managed window, kept above others as the panel is and shown just before it, so that
    // the panel opens above it: mutter stacks an override-redirect window above every managed
    // one, the panel too.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ClickCatcher"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

bool ClickCatcher::needed() {
    if (Desktop::session() != Desktop::Session::xwayland)
        return false;
    // GNOME Shell's background takes a click without taking the focus. Elsewhere (sway) a
    // click on the desktop moves the focus, which closes the panel, and a window mapped with
    // it may take the keyboard from it.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    return desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

void ClickCatcher::cover() {
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens())
        all |= screen->geometry();
    setGeometry(all);
    winId();
    Desktop::keepOffTaskbar(windowHandle());
    show();
}

void ClickCatcher::mousePressEvent(QMouseEvent* event) {
    Q_EMIT pressed(event->button(), event->globalPosition().toPoint(), event->modifiers());
}

void ClickCatcher::paintEvent(QPaintEvent*) {
    // Not quite clear: some compositors let a click through where nothing is drawn.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor(0, 0, 0, 1));
}
