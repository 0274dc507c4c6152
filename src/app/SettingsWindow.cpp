// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsWindow.h"
#include "AppIcon.h"
#include "Desktop.h"
#include "OverlayScrollBar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Room left for the window manager's title bar and border while their size is unknown.
constexpr int titleRoom = 48;
// Below this the window would hardly show a setting; it scrolls instead of shrinking more.
constexpr int leastHeight = 240;
// Kept free below a window whose frame has no bottom border (GNOME 48's) where the screen's
// height limits it: ending at the screen's edge with no edge of its own, it looks cut off.
constexpr int bottomGap = 16;

} // namespace

SettingsWindow::SettingsWindow(QWidget* content, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_content(content)
    , m_scroll(new QScrollArea(this)) {
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(QStringLiteral("Sorvanel Settings"));
    setWindowIcon(AppIcon::icon());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The view scrolls only on a screen too low for all of it, under a bar of its own look
    // that floats over the view's right margin.
    m_scroll->setAccessibleName(QStringLiteral("Settings"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    new OverlayScrollBar(m_scroll);
    layout->addWidget(m_scroll);
    // The view sets its own height as its content changes; the window follows.
    content->installEventFilter(this);
    fitContent();
    // A settings window closes from the keyboard as the desktop's dialogs do.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::Resize)
        fitContent();
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::placeAt(const QPoint& topLeft) {
    move(topLeft);
    m_placed = true;
    fitContent();
}

void SettingsWindow::fitContent() {
    const QSize wanted = m_content->sizeHint().expandedTo(m_content->minimumSize());
    int height = wanted.height();
    QScreen* screen = m_placed ? QGuiApplication::screenAt(geometry().center()) : nullptr;
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The desktop's panels, where the window manager has not taken them off already.
        const QRect area = Desktop::clearOfPanels(screen->availableGeometry());
        // The frame's parts above and below the content once the window manager has given
        // it one; until then, room for a title bar where a window manager runs.
        const bool framed = frameGeometry() != geometry();
        const int frame = framed                         ? frameGeometry().height() - geometry().height()
                          : Desktop::windowManagerRuns() ? titleRoom
                                                         : 0;
        const int top = m_placed ? std::max(frameGeometry().top(), area.top()) : area.top();
        const int gap = framed && frameGeometry().bottom() == geometry().bottom() ? bottomGap : 0;
        const int room = std::max(leastHeight, area.bottom() + 1 - top - frame - gap);
        height = std::min(height, room);
    }
    // The view decides the size; the user cannot resize the window.
    setFixedSize(wanted.width(), height);
}

bool SettingsWindow::scrolls() const {
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    return bar->maximum() > bar->minimum();
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window manager's frame is known by now.
    fitContent();
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    Q_EMIT closing();
    event->accept();
}
