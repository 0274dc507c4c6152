// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeepToggle.h"

#include "Counted.h"
#include "FocusRing.h"
#include "GlyphIcon.h"
#include "Theme.h"
#include "Transition.h"
#include "UiFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
// Paints a full-width button with a title on the left and a count and a chevron on the right. The
// setters store what is to be shown and ask for a repaint when it differs; the chevron's angle
// runs through a Transition, whose current value paintEvent() reads. The class does not flip its
// own open state on a click: that is up to whoever calls setOpen().
constexpr qreal Spacing = 8;
constexpr qreal ChevronPoints = 10;
} // namespace

KeepToggle::KeepToggle(QWidget* parent)
    : QAbstractButton(parent)
    , m_countText(countText(0))
    , m_turn(new Transition(this, turnSpring)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Focus comes by the Tab key and not by a click.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::track(this);
    setText(QStringLiteral("Keep on desktop"));
    // The turn starts at 0 to agree with m_open, which starts false.
    m_turn->jump(0);
}

void KeepToggle::setOpen(bool open) {
    if (open == m_open)
        return;
    m_open = open;
    m_turn->setTarget(open ? 90 : 0);
    update();
}

// Compares the wording and not the number, since the wording is all that is drawn.
void KeepToggle::setKept(int kept) {
    const QString text = countText(kept);
    if (text == m_countText)
        return;
    m_countText = text;
    update();
}

// The target and not the current value: after setOpen(true) this is 90 at once, even while the
// chevron is still turning.
qreal KeepToggle::chevronDegrees() const {
    return m_turn->target();
}

QString KeepToggle::countText(int kept) {
    return kept == 0 ? QStringLiteral("None") : countedItems(kept);
}

QSize KeepToggle::sizeHint() const {
    const QFontMetricsF title(UiFont::make(12));
    const QFontMetricsF count(UiFont::make(12, QFont::Medium));
    const qreal side = Glyphs::side(ChevronPoints);
    // From left to right: the title, a double gap, the count, a single gap and the chevron.
    const qreal width =
        title.horizontalAdvance(text()) + 2 * Spacing + count.horizontalAdvance(m_countText) + Spacing + side;
    return {int(std::ceil(width)), int(std::ceil(std::max({title.height(), count.height(), side})))};
}

QSize KeepToggle::minimumSizeHint() const {
    return sizeHint();
}

void KeepToggle::paintEvent(QPaintEvent*) {
    const Theme theme = Theme::of(this);
    const QRectF frame = QRectF(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.7);

    painter.setFont(UiFont::make(12));
    painter.setPen(theme.mutedText());
    painter.drawText(frame, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());

    const qreal side = Glyphs::side(ChevronPoints);
    // The right side is laid out from the edge inwards, so the chevron's place has to be known
    // before the count's.
    const QRectF chevron(frame.right() - side, frame.center().y() - side / 2, side, side);
    GlyphIcon::paintGlyph(painter, chevron, Glyph::ChevronRight, QFont::DemiBold, GlyphIcon::Fill::Faint,
                          theme.dark, m_turn->value());

    const QFont countFont = UiFont::make(12, QFont::Medium);
    const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(m_countText);
    painter.setFont(countFont);
    painter.setPen(theme.text());
    // The box is one unit wider than the text, to leave room for rounding, and the extra lies on
    // the left. With the chevron at 200 and a count 40 wide, it runs from 151 to 192, still 8
    // short of the chevron.
    painter.drawText(
        QRectF(chevron.left() - Spacing - countWidth - 1, frame.top(), countWidth + 1, frame.height()),
        Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_countText);

    QPainterPath outline;
    outline.addRoundedRect(frame, 6, 6);
    FocusRing::paint(painter, this, outline);
}
