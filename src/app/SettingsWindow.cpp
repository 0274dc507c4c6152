#include "SettingsWindow.h"
#include "AppIcon.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Room left for the window manager's title bar and the desktop's panels.
constexpr int screenMargin = 48;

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
    // The view scrolls only on a screen too low for all of it.
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll);
    // The view sets its own height as its content changes; the window follows.
    content->installEventFilter(this);
    fitContent();
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::Resize)
        fitContent();
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::fitContent() {
    const QSize wanted = m_content->sizeHint().expandedTo(m_content->minimumSize());
    int height = wanted.height();
    int width = wanted.width();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const int room = screen->availableGeometry().height() - screenMargin;
        if (height > room) {
            height = room;
            width += m_scroll->verticalScrollBar()->sizeHint().width();
        }
    }
    // The view decides the size; the user cannot resize the window.
    setFixedSize(width, height);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    Q_EMIT closing();
    event->accept();
}
