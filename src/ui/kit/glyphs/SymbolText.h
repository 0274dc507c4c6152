// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Glyphs.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// A short label that may be a lone symbol set among figures ("∞" beside "5m", "15m"). Fonts
// draw such a sign at their own, often much smaller, size; the kit draws its glyph as tall
// as the font's digits instead. Any other label is plain text.
namespace SymbolText {

// The glyph drawn for `text`, when it is such a symbol.
std::optional<Glyph> symbol(QStringView text);

// How wide `text` is drawn in `font`.
qreal width(const QFont& font, const QString& text);

// Draws `text` centred in `rect`, cut short with an ellipsis where it is too wide.
void draw(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& colour,
          const QString& text);

} // namespace SymbolText
