// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlyphOutlines.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <cmath>

namespace {

// Builds a glyph from round-capped strokes, filled shapes and cut-outs, in order. Boolean
// operations flatten curves, so they run ten times larger than the design to keep curves smooth.
class Sketch {
public:
    explicit Sketch(qreal width)
        : m_width(width) {}

    qreal width() const { return m_width; }

    // Adds the outline of the stroke as a filled area, so that later cuts can bite into it. A
    // width of 0 stands for the sketch's own width; the centre line and the width are enlarged
    // alike, so 8 becomes 80.
    Sketch& stroke(const QPainterPath& centre, qreal width = 0) {
        QPainterPathStroker stroker;
        stroker.setWidth((width > 0 ? width : m_width) * Scale);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        return add(stroker.createStroke(up().map(centre)));
    }

    Sketch& fill(const QPainterPath& shape) { return add(up().map(shape)); }

    // Removes area only from what has been added so far. A stroke added afterwards is left whole,
    // which is how a line gets a clear margin around it.
    Sketch& cut(const QPainterPath& shape) {
        m_shape = m_shape.subtracted(up().map(shape));
        return *this;
    }

    // Undoes the enlargement, so callers get the path in design units.
    QPainterPath shape() const { return QTransform::fromScale(1 / Scale, 1 / Scale).map(m_shape); }

private:
    static constexpr qreal Scale = 10;
    static QTransform up() { return QTransform::fromScale(Scale, Scale); }

    Sketch& add(const QPainterPath& scaled) {
        // The first piece has nothing to unite with, so simplified resolves its own overlaps, such
        // as those of a stroke crossing itself.
        m_shape = m_shape.isEmpty() ? scaled.simplified() : m_shape.united(scaled);
        return *this;
    }

    qreal m_width;
    QPainterPath m_shape;
};

QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    for (const QPointF& point : points)
        path.elementCount() == 0 ? path.moveTo(point) : path.lineTo(point);
    return path;
}

QPainterPath circle(QPointF centre, qreal radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// An arc around `centre`, angles in degrees counter-clockwise from three o'clock.
QPainterPath arc(QPointF centre, qreal radius, qreal start, qreal sweep) {
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Starts the path at the arc's first point; otherwise arcTo would draw a line to it from the
    // origin.
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    return path;
}

// A four-pointed star with concave sides; heavier weights pull the sides outwards.
QPainterPath star(QPointF centre, qreal radius, qreal stroke) {
    // The distance of the control points from the centre. With radius 34 and stroke 10 it is 34 *
    // (0.05 + 0.09) = 4.76.
    const qreal waist = radius * (0.05 + stroke * 0.009);
    const QPointF tips[] = {{0, -radius}, {radius, 0}, {0, radius}, {-radius, 0}};
    QPainterPath path;
    path.moveTo(centre + tips[0]);
    for (int i = 0; i < 4; ++i) {
        const QPointF a = tips[i];
        const QPointF b = tips[(i + 1) % 4];
        // The sum of two neighbouring tips points between them; dividing by its length and
        // multiplying by the waist sets the distance. With the numbers above, the first control
        // point is about (3.37, -3.37), close to the centre, which bends the side inwards.
        const QPointF middle = (a + b) / std::hypot(a.x() + b.x(), a.y() + b.y()) * waist;
        path.quadTo(centre + middle, centre + b);
    }
    path.closeSubpath();
    return path;
}

QPainterPath eyeOutline() {
    QPainterPath path;
    path.moveTo(8, 50);
    // The lid rises three quarters of the way to its control points, to y = 29; the lower one
    // mirrors it at 71.
    path.cubicTo(24, 22, 76, 22, 92, 50);
    path.cubicTo(76, 78, 24, 78, 8, 50);
    path.closeSubpath();
    return path;
}

// The power sign: a ring open at the top and a bar through the opening.
void powerSign(Sketch& sketch, QPointF centre, qreal radius, qreal barTop) {
    // From 130 degrees, upper left, the arc runs 280 degrees counter-clockwise by way of the
    // bottom to 410, which is 50. That leaves 80 degrees open, centred on the top.
    sketch.stroke(arc(centre, radius, 130, 280));
    sketch.stroke(polyline({{centre.x(), barTop}, {centre.x(), centre.y() - 4}}));
}

QPainterPath gearBody() {
    QPainterPath body = circle({50, 50}, 30);
    QPainterPath tooth;
    // One tooth pointing up, drawn around the origin. Its base at 28 lies inside the body's radius
    // of 30, so the union leaves no seam; its tip reaches 40.
    tooth.addPolygon(QPolygonF({{-8.5, -28}, {-5.5, -40}, {5.5, -40}, {8.5, -28}}));
    tooth.closeSubpath();
    // The tooth is turned about the origin first and then moved to the centre, so eight steps of
    // 45 degrees go once round the body.
    for (int i = 0; i < 8; ++i)
        body = body.united(QTransform().translate(50, 50).rotate(45 * i).map(tooth));
    return body;
}

QPainterPath folderOutline() {
    QPainterPath path;
    path.moveTo(10, 28);
    path.quadTo(10, 22, 16, 22);
    // The tab: its top at y = 22 slopes down to the folder's upper edge at y = 30.
    path.lineTo(34, 22);
    path.lineTo(42, 30);
    path.lineTo(84, 30);
    path.quadTo(90, 30, 90, 36);
    path.lineTo(90, 72);
    path.quadTo(90, 78, 84, 78);
    path.lineTo(16, 78);
    path.quadTo(10, 78, 10, 72);
    path.closeSubpath();
    return path;
}

QPainterPath lockShackle(qreal left, qreal right, qreal top, qreal bottomLeft, qreal bottomRight) {
    const qreal radius = (right - left) / 2;
    QPainterPath path;
    path.moveTo(left, bottomLeft);
    path.lineTo(left, top + radius);
    // Starts at the left leg and runs clockwise over the top, ending above the right leg at the
    // same height. The legs have separate lower ends so that one can stop short.
    path.arcTo(QRectF(left, top, 2 * radius, 2 * radius), 180, -180);
    path.lineTo(right, bottomRight);
    return path;
}

// A figure of eight on its side, `halfWidth` from the centre to each end and `halfHeight` up
// and down: Bernoulli's lemniscate, its loops made a little rounder.
QPainterPath lemniscate(QPointF centre, qreal halfWidth, qreal halfHeight) {
    constexpr int Steps = 96;
    constexpr qreal Pi = 3.14159265358979323846;
    // The lemniscate's own half height is 1 / (2 sqrt 2) of its half width.
    const qreal stretch = halfHeight / (halfWidth / (2 * std::sqrt(2.0)));
    QPainterPath path;
    // The last step is a full turn and lands back on the first point, so closing the path adds no
    // visible edge.
    for (int i = 0; i <= Steps; ++i) {
        const qreal t = 2 * Pi * i / Steps;
        const qreal s = std::sin(t);
        const qreal c = std::cos(t);
        // At t = 0 this is the right end; at a quarter and at three quarters of a turn it is the
        // centre, where the loops cross.
        const QPointF point = centre + QPointF(halfWidth * c, stretch * halfWidth * s * c) / (1 + s * s);
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath GlyphOutlines::design(Glyph glyph, qreal stroke) {
    Sketch sketch(stroke);
    const qreal w = stroke;
    switch (glyph) {
    case Glyph::Sparkles:
        sketch.fill(star({40, 58}, 34, w)).fill(star({75, 23}, 16, w)).fill(star({80, 79}, 10, w));
        break;
    case Glyph::Checkmark:
        sketch.stroke(polyline({{20, 52}, {40, 72}, {80, 28}}));
        break;
    case Glyph::ArrowUturnBackward: {
        QPainterPath shaft = polyline({{20, 36}, {60, 36}});
        // The box's topmost point is (60, 36), where the line ended, so the arc joins without a
        // jump. It runs clockwise round the right side to (60, 76).
        shaft.arcTo(QRectF(40, 36, 40, 40), 90, -180);
        shaft.lineTo(34, 76);
        sketch.stroke(shaft).stroke(polyline({{36, 20}, {20, 36}, {36, 52}}));
        break;
    }
    case Glyph::Archivebox:
        sketch.stroke(roundedRect({12, 18, 76, 16}, 4))
            .stroke(roundedRect({18, 34, 64, 48}, 6))
            .stroke(polyline({{40, 49}, {60, 49}}));
        break;
    case Glyph::Eye:
        sketch.stroke(eyeOutline()).fill(circle({50, 50}, 13));
        break;
    case Glyph::EyeSlash: {
        const QPainterPath slash = polyline({{16, 12}, {84, 88}});
        sketch.stroke(eyeOutline()).fill(circle({50, 50}, 13));
        QPainterPathStroker gap;
        gap.setWidth(3 * w);
        gap.setCapStyle(Qt::FlatCap);
        // The cut is three strokes wide and the slash one, so one stroke of clear space stays on
        // each side. Drawing the slash before the cut would erase it.
        sketch.cut(gap.createStroke(slash)).stroke(slash);
        break;
    }
    case Glyph::Timer:
        // Covers 340 degrees from 100, leaving 20 open at the top for the stem.
        sketch.stroke(arc({50, 54}, 36, 100, 340))
            .stroke(polyline({{50, 18}, {50, 32}}))
            .stroke(polyline({{50, 54}, {35, 39}}))
            .fill(circle({50, 54}, 0.9 * w));
        break;
    case Glyph::RectangleOnRectangle: {
        QPainterPathStroker gap;
        gap.setWidth(2.4 * w);
        const QPainterPath front = roundedRect({10, 34, 62, 48}, 8);
        // Cutting the front card's area hides the back card behind it, and the wider band adds a
        // margin. With w = 10 the band takes 12 on each side of the edge and the front's stroke
        // covers 5, leaving 7 clear.
        sketch.stroke(roundedRect({28, 18, 62, 48}, 8)).cut(front).cut(gap.createStroke(front)).stroke(front);
        break;
    }
    case Glyph::Gearshape:
        sketch.stroke(gearBody()).stroke(circle({50, 50}, 11));
        break;
    case Glyph::PowerCircle:
        sketch.stroke(circle({50, 50}, 42));
        powerSign(sketch, {50, 53}, 19, 28);
        break;
    case Glyph::InfoCircle:
        // The dot's radius never falls below 5, so it stays visible in light weights: at w = 4,
        // 0.85 * w would be only 3.4.
        sketch.stroke(circle({50, 50}, 42))
            .fill(circle({50, 29}, std::max(0.85 * w, 5.0)))
            .stroke(polyline({{43, 44}, {50, 44}, {50, 71}}), 0.9 * w)
            .stroke(polyline({{42, 71}, {58, 71}}), 0.9 * w);
        break;
    case Glyph::Lock:
        sketch.stroke(roundedRect({22, 44, 56, 40}, 8)).stroke(lockShackle(34, 66, 16, 44, 44));
        break;
    case Glyph::LockOpen:
        // The left leg meets the body's top at 44. The right leg stands beyond the body's edge at
        // x = 70 and ends at 38, so the shackle hangs open.
        sketch.stroke(roundedRect({14, 44, 56, 40}, 8)).stroke(lockShackle(58, 86, 16, 44, 38));
        break;
    case Glyph::Folder:
        sketch.stroke(folderOutline()).stroke(polyline({{10, 40}, {90, 40}}));
        break;
    case Glyph::Xmark:
        sketch.stroke(polyline({{24, 24}, {76, 76}})).stroke(polyline({{76, 24}, {24, 76}}));
        break;
    case Glyph::ExclamationmarkCircleFill: {
        const qreal bar = 1.25 * w;
        // The mark is a hole in the disc, so whatever lies behind shows through. At w = 8 the bar
        // is 10 wide with fully round ends, and the dot's radius is 7.
        sketch.fill(circle({50, 50}, 44))
            .cut(roundedRect({50 - bar / 2, 22, bar, 36}, bar / 2))
            .cut(circle({50, 71}, 0.7 * bar));
        break;
    }
    case Glyph::ChevronRight:
        sketch.stroke(polyline({{37, 16}, {63, 50}, {37, 84}}));
        break;
    case Glyph::ChevronUpChevronDown:
        sketch.stroke(polyline({{32, 40}, {50, 22}, {68, 40}}))
            .stroke(polyline({{32, 60}, {50, 78}, {68, 60}}));
        break;
    case Glyph::Power:
        powerSign(sketch, {50, 54}, 32, 14);
        break;
    case Glyph::Infinity:
        sketch.stroke(lemniscate({50, 50}, 38, 16));
        break;
    }
    return sketch.shape();
}
