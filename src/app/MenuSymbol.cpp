// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuSymbol.h"
#include "Glyphs.h"
#include "IconTheme.h"

#include <QFont>
#include <QHash>
#include <QPalette>

// Finds an icon for a symbol name in two steps: icon looks up the freedesktop name through
// themeName and tries the desktop's theme, then falls back to drawing the glyph. A symbol that has
// neither gives a null QIcon. The table is built on the first call and shared by later ones.
QString MenuSymbol::themeName(const QString& symbol) {
    static const QHash<QString, QString> names{
        {QStringLiteral("eye"), QStringLiteral("view-visible")},
        {QStringLiteral("eye.slash"), QStringLiteral("view-hidden")},
        {QStringLiteral("timer"), QStringLiteral("chronometer")},
        {QStringLiteral("sparkles"), QStringLiteral("edit-clear-all")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("edit-undo")},
        {QStringLiteral("archivebox"), QStringLiteral("folder-open")},
        {QStringLiteral("rectangle.on.rectangle"), QStringLiteral("window-new")},
        {QStringLiteral("gearshape"), QStringLiteral("preferences-system")},
        {QStringLiteral("power.circle"), QStringLiteral("system-run")},
        {QStringLiteral("info.circle"), QStringLiteral("help-about")},
    };
    return names.value(symbol);
}

QIcon MenuSymbol::icon(const QString& symbol, const QPalette& palette) {
    const QString name = themeName(symbol);
    // The theme is asked before fromTheme is used, since a name it lacks would return a null icon
    // and the glyph would not be tried.
    if (!name.isEmpty() && IconTheme::desktopNamed() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    const std::optional<Glyph> glyph = Glyphs::fromName(symbol);
    if (!glyph)
        return {};
    // 16 pixels, the size of a menu icon, at both densities.
    const qreal pointSize = 16 / Glyphs::side(1);
    // The colour is drawn into the pixmaps, so a changed palette needs a new icon.
    const QColor ink = palette.color(QPalette::Active, QPalette::WindowText);
    QIcon icon;
    icon.addPixmap(Glyphs::pixmap(*glyph, pointSize, QFont::Normal, ink, 1));
    icon.addPixmap(Glyphs::pixmap(*glyph, pointSize, QFont::Normal, ink, 2));
    return icon;
}
