// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <optional>

class QPainter;

// The symbols the views name, drawn in code so the panel looks the same on every desktop.
enum class Glyph {
    Sparkles,
    Checkmark,
    ArrowUturnBackward,
    Archivebox,
    Eye,
    EyeSlash,
    Timer,
    RectangleOnRectangle,
    Gearshape,
    PowerCircle,
    InfoCircle,
    Lock,
    LockOpen,
    Folder,
    Xmark,
    ExclamationmarkCircleFill,
    ChevronRight,
    ChevronUpChevronDown,
    Power,
    Infinity,
};

// Every glyph is designed on a square and drawn centred in the largest square that fits the
// rectangle it is given. The weight is a font weight (QFont::Bold and so on): a symbol shown
// next to "13-point semibold" text takes QFont::DemiBold and side(13).
namespace Glyphs {

const QList<Glyph>& all();

// The dotted symbol name ("arrow.uturn.backward") of a glyph, and back.
QString name(Glyph glyph);
std::optional<Glyph> fromName(QStringView name);

// The side of the square a glyph takes beside text of `pointSize`.
qreal side(qreal pointSize);

// The glyph's outline, to be filled (strokes already widened by the weight).
QPainterPath path(Glyph glyph, const QRectF& rect, int weight = QFont::Normal);

// Fills the outline with `fill`; a gradient in object-bounding mode spans the glyph.
void paint(QPainter& painter, Glyph glyph, const QRectF& rect, int weight, const QBrush& fill);

// A ready image for menus and icons.
QPixmap pixmap(Glyph glyph, qreal pointSize, int weight, const QBrush& fill, qreal devicePixelRatio = 1);

// Builds the outlines of every glyph at `weight` ahead of their first use, so that the
// first menu does not wait for them. Safe on any thread.
void prepare(int weight);

} // namespace Glyphs
