// SPDX-License-Identifier: GPL-3.0-or-later
#include "RollingText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// Both texts laid out on their own; a character's place is the advance of what comes before.
qreal xOf(const QFontMetricsF& metrics, const QString& text, int index) {
    return metrics.horizontalAdvance(text.left(index));
}

// Draws one character with its left edge `x` from the rectangle's left, shifted down by `dy`; a
// negative `dy` raises it.
void drawChar(QPainter& painter, const QRectF& rect, const QFontMetricsF& metrics, QChar c, qreal x, qreal dy,
              const QColor& colour, qreal opacity) {
    if (opacity <= 0)
        return;
    QColor faded = colour;
    // The roll's opacity multiplies the colour's own alpha, so a translucent colour never comes
    // out stronger than it was given.
    faded.setAlphaF(colour.alphaF() * float(std::clamp(opacity, 0.0, 1.0)));
    painter.setPen(faded);
    // Centres ascent plus descent in the rectangle: with a centre at 10, ascent 12 and descent 4,
    // the baseline is 14 and the text spans 2 to 18.
    const qreal baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(rect.left() + x, baseline + dy), QString(c));
}

} // namespace

QList<bool> RollingText::rolling(const QString& from, const QString& to) {
    // Starting from true makes the extra leading characters of a longer `to` roll in: "19" to
    // "129" gives true, true, false.
    QList<bool> mask(to.size(), true);
    for (qsizetype i = 1; i <= std::min(from.size(), to.size()); ++i)
        mask[to.size() - i] = from.at(from.size() - i) != to.at(to.size() - i);
    return mask;
}

void RollingText::paint(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& colour,
                        const QString& from, const QString& to, qreal progress) {
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setClipRect(rect.adjusted(0, -2, 0, 2), Qt::IntersectClip);
    const qreal p = std::clamp(progress, 0.0, 1.0);
    const qreal travel = metrics.height() * 0.7;

    const QList<bool> rollsIn = rolling(from, to);
    // Swapping the arguments gives the mask over `from`: the characters that have to leave.
    const QList<bool> rollsOut = rolling(to, from);
    for (int i = 0; i < from.size(); ++i) {
        if (rollsOut[i])
            drawChar(painter, rect, metrics, from.at(i), xOf(metrics, from, i), -travel * p, colour, 1 - p);
    }
    for (int i = 0; i < to.size(); ++i) {
        if (rollsIn[i]) {
            drawChar(painter, rect, metrics, to.at(i), xOf(metrics, to, i), travel * (1 - p), colour, p);
        } else {
            // A character that stays slides to its new place if the text around it moved.
            const int j = int(from.size() - (to.size() - i));
            // `j` is the same place counted from the right: for "19" to "129", `i` 2 gives `j` 1.
            // It stays within `from` because the mask is false only where both texts have a
            // character.
            const qreal x = xOf(metrics, from, j) + (xOf(metrics, to, i) - xOf(metrics, from, j)) * p;
            drawChar(painter, rect, metrics, to.at(i), x, 0, colour, 1);
        }
    }
    painter.restore();
}
