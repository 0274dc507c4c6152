// SPDX-License-Identifier: GPL-3.0-or-later
#include "SymbolText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// Drawn that tall the glyph's strokes would come out heavier than the digits' at the font's
// own weight: two steps lighter matches them.
int strokeWeight(const QFont& font) {
    return std::max(int(QFont::Thin), font.weight() - 200);
}

// The square the glyph is drawn in so that its ink stands as tall as the font's digits.
QRectF square(Glyph glyph, const QFont& font, QPointF centre) {
    const qreal digits = QFontMetricsF(font).tightBoundingRect(QStringLiteral("0123456789")).height();
    const qreal ink = Glyphs::path(glyph, QRectF(0, 0, 100, 100), strokeWeight(font)).boundingRect().height();
    const qreal side = ink > 0 ? digits * 100 / ink : digits;
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

} // namespace

std::optional<Glyph> SymbolText::symbol(QStringView text) {
    if (text == u"\u221E")
        return Glyph::Infinity;
    return std::nullopt;
}

qreal SymbolText::width(const QFont& font, const QString& text) {
    if (const std::optional<Glyph> glyph = symbol(text)) {
        const QRectF place = square(*glyph, font, {0, 0});
        return Glyphs::path(*glyph, place, strokeWeight(font)).boundingRect().width();
    }
    return QFontMetricsF(font).horizontalAdvance(text);
}

void SymbolText::draw(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& colour,
                      const QString& text) {
    const std::optional<Glyph> glyph = symbol(text);
    if (!glyph) {
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
        return;
    }
    // Centred on the digits' middle, where a figure beside it sits, not on the line's.
    const QFontMetricsF metrics(font);
    const QRectF digits = metrics.tightBoundingRect(QStringLiteral("0123456789"));
    const qreal baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    const QPointF centre(rect.center().x(), baseline + digits.center().y());
    Glyphs::paint(painter, *glyph, square(*glyph, font, centre), strokeWeight(font), colour);
}
