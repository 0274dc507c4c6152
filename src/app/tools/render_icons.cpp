// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon at every hicolor size: <folder>/<n>x<n>/apps/sorvanel.png.
// Run by the build; needs no display (QT_QPA_PLATFORM=offscreen).
#include "AppIcon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: render_icons <folder>\n", stderr);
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
