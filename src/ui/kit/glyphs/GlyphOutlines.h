// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Glyphs.h"

#include <QPainterPath>

// The glyph drawings, each on a 100 × 100 square, y pointing down.
namespace GlyphOutlines {

// `stroke` is the line width in those units; the result is a fill outline.
QPainterPath design(Glyph glyph, qreal stroke);

} // namespace GlyphOutlines
