// SPDX-License-Identifier: GPL-3.0-or-later
#include "SymbolicEye.h"
#include "EyeGeometry.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRectF>

namespace {

// Turns a line into the outline of the area a pen of `width` would cover. The icon is a single
// filled path, so svg() passes the eye's lines and the iris ring through here before joining them
// with the pupil.
QPainterPath stroked(const QPainterPath& path, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

// QString::number ignores the user's locale, so the decimal separator is a point, as SVG path data
// needs: 3.14159 becomes "3.14".
QString number(qreal value) {
    return QString::number(value, 'f', 2);
}

QString pathData(const QPainterPath& path) {
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d += QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
            break;
        case QPainterPath::LineToElement:
            d += QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
            break;
        // Qt stores a cubic curve as three elements: this one is the first control point, and the
        // next two are the second control point and the end. SVG wants all six numbers in one C
        // command, so the two are read ahead and then skipped.
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x), number(end.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return d;
}

} // namespace

QString SymbolicEye::iconName(bool open) {
    return open ? QStringLiteral("sorvanel-eye-open-symbolic")
                : QStringLiteral("sorvanel-eye-closed-symbolic");
}

QByteArray SymbolicEye::svg(bool open) {
    // The tray icon's own strokes and circles, its 20 x 17 points centred in a square.
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(EyeGeometry::menuBarSize)).adjusted(1, 1, -1, -1);
    QPainterPath eye = stroked(EyeGeometry::lines(open, r), open ? 1.7 : 1.5);
    if (open) {
        QPainterPath iris;
        iris.addEllipse(EyeGeometry::iris(r));
        QPainterPath pupil;
        pupil.addEllipse(EyeGeometry::pupil(r));
        QPainterPath glint;
        glint.addEllipse(EyeGeometry::glint(r));
        // The glint is subtracted last so that it stays a hole: cut any earlier, it would be
        // filled again by the pupil.
        eye = eye.united(stroked(iris, 1.2)).united(pupil).subtracted(glint);
    } else {
        eye = eye.simplified();
    }
    // Written out from the path because SVG assumes nonzero when no rule is given, which could
    // fill holes in an odd-even path.
    const QString rule =
        eye.fillRule() == Qt::OddEvenFill ? QStringLiteral("evenodd") : QStringLiteral("nonzero");
    const QString text =
        QStringLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 -1.5 20 20\">\n"
            "  <path fill=\"#2e3436\" fill-rule=\"%1\" d=\"%2\"/>\n"
            "</svg>\n")
            .arg(rule, pathData(eye));
    return text.toUtf8();
}
