// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon at every hicolor size: <folder>/<n>x<n>/apps/sorvanel.png.
// Run by the build; needs no display (QT_QPA_PLATFORM=offscreen). With --symbolic, writes
// the tray's symbolic eyes instead: <folder>/<name>.svg, as kept in data/icons.
#include "AppIcon.h"
#include "SymbolicEye.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--symbolic") {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        for (const bool open : {false, true}) {
            QFile file(folder + QLatin1Char('/') + SymbolicEye::iconName(open) + QStringLiteral(".svg"));
            if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
                file.write(SymbolicEye::svg(open)) < 0) {
                std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(file.fileName()));
                return 1;
            }
        }
        return 0;
    }
    if (argc != 2) {
        std::fputs("usage: render_icons <folder> | --symbolic <folder>\n", stderr);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : AppIcon::themeSizes()) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder) || !AppIcon::image(size).save(folder + QStringLiteral("/sorvanel.png"))) {
            std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
