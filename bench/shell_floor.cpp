// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for bench_shell: the least a Qt tray program can be, with the same Qt. A tray
// icon drawn in code and a small menu; nothing else.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap image(20, 17);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1.7));
        painter.drawEllipse(QRectF(2, 3, 16, 11));
    }
    QMenu menu;
    menu.addAction(QStringLiteral("Keep Awake"));
    menu.addAction(QStringLiteral("Tidy Desktop Now"));
    menu.addSeparator();
    QObject::connect(menu.addAction(QStringLiteral("Quit")), &QAction::triggered, &app, &QApplication::quit);
    QSystemTrayIcon tray{QIcon(image)};
    tray.setToolTip(QStringLiteral("Floor"));
    tray.setContextMenu(&menu);
    tray.show();
    return QApplication::exec();
}
