// SPDX-License-Identifier: GPL-3.0-or-later
#include "ElidedLabel.h"

#include "KitAccessibility.h"
#include "Theme.h"
#include "UiFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

ElidedLabel::ElidedLabel(qreal points, QWidget* parent)
    : QWidget(parent) {
    setFont(UiFont::make(points));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    KitAccessibility::install();
}

void ElidedLabel::setText(const QString& text) {
    if (m_text == text)
        return;
    m_text = text;
    // The whole text goes to the screen reader and the tooltip, since the painted line may have
    // lost its middle. The size hint follows the text, so the layout must be told too.
    setAccessibleName(text);
    setToolTip(text);
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const {
    return QFontMetricsF(font()).elidedText(m_text, Qt::ElideMiddle, width());
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Rounded up so that a label given its own hint is not elided: an advance of 57.2 asks for 58.
    return {int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height()))};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    // Room for three ellipses lets a layout squeeze the label far below its text's width.
    return {int(std::ceil(metrics.horizontalAdvance(QStringLiteral("…")) * 3)),
            int(std::ceil(metrics.height()))};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Theme::of(this).text());
    painter.setFont(font());
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}
