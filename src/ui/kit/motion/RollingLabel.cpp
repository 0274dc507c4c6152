// SPDX-License-Identifier: GPL-3.0-or-later
#include "RollingLabel.h"

#include "RollingText.h"
#include "Theme.h"
#include "UiFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Draws one line of text that rolls from its previous wording to a new one. setText() passes the
// string to m_text, which supplies the current text, the previous one and the progress between
// them. paintEvent() draws the current text plainly once progress reaches 1, and until then hands
// both strings to RollingText. The colour is looked up from the tone and theme at each paint.
QColor toneColour(ThemedLabel::Tone tone, const Theme& theme) {
    switch (tone) {
    case ThemedLabel::Tone::muted:
        return theme.mutedText();
    case ThemedLabel::Tone::faint:
        return theme.faintText();
    case ThemedLabel::Tone::text:
        break;
    }
    return theme.text();
}

} // namespace

RollingLabel::RollingLabel(qreal points, ThemedLabel::Tone tone, QWidget* parent)
    : QWidget(parent)
    , m_tone(tone)
    , m_text(this) {
    setFont(UiFont::make(points));
    // The layout may make the label any width, whatever the text needs; painting elides to fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void RollingLabel::setText(const QString& text) {
    // A false result skips both the new layout and the repaint.
    if (!m_text.set(text))
        return;
    updateGeometry();
    update();
}

bool RollingLabel::isRolling() const {
    return m_text.isRolling();
}

QSize RollingLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Rounded up, since a width of 41 for an advance of 41.2 would elide text that should fit.
    return {int(std::ceil(metrics.horizontalAdvance(m_text.text()))), int(std::ceil(metrics.height()))};
}

QSize RollingLabel::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void RollingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = toneColour(m_tone, Theme::of(this));
    const QFontMetricsF metrics(font());
    const QString now = metrics.elidedText(m_text.text(), Qt::ElideRight, width());
    const qreal progress = m_text.progress();
    if (progress >= 1) {
        painter.setFont(font());
        painter.setPen(colour);
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, now);
        return;
    }
    // The old text is elided to the present width as well, so both ends of the roll fit the label.
    const QString before = metrics.elidedText(m_text.previous(), Qt::ElideRight, width());
    RollingText::paint(painter, QRectF(rect()), font(), colour, before, now, progress);
}
