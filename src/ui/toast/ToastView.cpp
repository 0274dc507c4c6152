// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToastView.h"

#include "AnimationClock.h"
#include "CardModifier.h"
#include "ClockSubscription.h"
#include "Glyphs.h"
#include "GoldShimmer.h"
#include "SoftShadow.h"
#include "Theme.h"
#include "UiFont.h"

#include <QBitmap>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

QFont titleFont() {
    return UiFont::make(ToastView::titleSize, QFont::DemiBold);
}

QFont detailFont() {
    return UiFont::make(ToastView::detailSize);
}

} // namespace

ToastView::ToastView(const QString& title, const QString& detail, const QString& symbol, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_detail(detail)
    , m_symbol(symbol)
    , m_frames(new ClockSubscription(this, [this](double seconds) { onTick(seconds); })) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
    // Asks for clock ticks from the start; onTick drops those that change nothing on screen, so a
    // resting toast costs no repaint.
    m_frames->setWanted(true);
}

void ToastView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The shadow's colour depends on the scheme. Emptying the image makes the next paintShadow
    // render it again; without this a toast on screen would keep the shadow of the old scheme.
    if (event->type() == QEvent::PaletteChange)
        m_shadow = {};
}

void ToastView::setOpaque(bool opaque) {
    if (m_opaque == opaque)
        return;
    m_opaque = opaque;
    update();
}

QColor ToastView::shadowColour(bool dark) {
    // The last number is the alpha out of 255: 102 is 40 per cent black in dark, 31 about 12 per
    // cent in light.
    return QColor(0, 0, 0, dark ? 102 : 31);
}

QColor ToastView::solidBase(bool dark) {
    return dark ? QColor(30, 30, 34) : QColor(236, 236, 239);
}

QColor ToastView::edgeColour(bool dark) {
    const QColor base = solidBase(dark);
    const QColor line = Theme{dark}.separator();
    const qreal a = line.alphaF();
    // The separator laid over the base by its own alpha, channel by channel: at alpha 0.1 a tenth
    // comes from the line and nine tenths from the base. The result has no alpha left, which the
    // opaque window needs.
    return QColor::fromRgbF(float(line.redF() * a + base.redF() * (1 - a)),
                            float(line.greenF() * a + base.greenF() * (1 - a)),
                            float(line.blueF() * a + base.blueF() * (1 - a)));
}

QRegion ToastView::opaqueShape() const {
    // The capsule grown by the edge line's width, drawn smooth and then cut at half cover:
    // the closest whole pixels to the round ends.
    const QRectF outer = capsule().adjusted(-1, -1, 1, 1);
    // One image pixel stands for one unit of the view, whatever the screen's pixel ratio, because
    // a widget's mask is given in the widget's own coordinates.
    QImage shape(sizeHint(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(outer, outer.height() / 2, outer.height() / 2);
    // The painter has to let go of the image before its alpha is read.
    p.end();
    return QRegion(QBitmap::fromImage(shape.createAlphaMask(Qt::ThresholdAlphaDither)));
}

// The wider of the two lines decides. Rounding up comes before the limit, so a text of 150.2 gets
// 151 and is not cut for a fraction of a pixel; one of 500.3 gets 420 and paintEvent shortens it
// to that width.
qreal ToastView::textWidth() const {
    qreal width = QFontMetricsF(titleFont()).horizontalAdvance(m_title);
    if (!m_detail.isEmpty())
        width = std::max(width, QFontMetricsF(detailFont()).horizontalAdvance(m_detail));
    return std::min(std::ceil(width), maxTextWidth);
}

// The circle sets the least height: with a title 16 high and no detail it is 26 + 18 = 44, with a
// detail 14 high it is 31 + 18 = 49. A text 100 wide makes the capsule 9 + 26 + 11 + 100 + 6 + 14
// = 166 wide.
QSizeF ToastView::capsuleSize() const {
    qreal column = QFontMetricsF(titleFont()).height();
    if (!m_detail.isEmpty())
        column += lineSpacing + QFontMetricsF(detailFont()).height();
    const qreal height = std::ceil(std::max(circleSide, column)) + 2 * verticalPadding;
    const qreal width =
        leadingPadding + circleSide + rowSpacing + textWidth() + columnTrailing + trailingPadding;
    return {width, height};
}

QRectF ToastView::capsule() const {
    return QRectF(QPointF(margin, margin), capsuleSize());
}

// The margin counts on both sides, so a capsule of 166 by 44 needs a view of 214 by 92.
QSize ToastView::sizeHint() const {
    const QSizeF inner = capsuleSize();
    return QSize(int(std::ceil(inner.width() + 2 * margin)), int(std::ceil(inner.height() + 2 * margin)));
}

void ToastView::onTick(double seconds) {
    // The border is still between sweeps; repaint only its edges while the band passes,
    // and once more to take it off.
    const bool band = GoldShimmer::sweeping(seconds);
    // Past this line either the band is passing or it was there at the last paint and has to be
    // wiped.
    if (!band && !m_bandShown)
        return;
    m_bandShown = band;
    const QRect edge = capsule().toAlignedRect();
    // Half the height and one pixel more covers a whole round end: 23 for a capsule 44 high. Two
    // thin strips and two end blocks leave the middle, with most of the text, out of the repaint.
    const int r = edge.height() / 2 + 1;
    update(QRect(edge.left(), edge.top(), edge.width(), 2));
    update(QRect(edge.left(), edge.bottom() - 1, edge.width(), 2));
    update(QRect(edge.left(), edge.top(), r, edge.height()));
    update(QRect(edge.right() - r + 1, edge.top(), r, edge.height()));
}

void ToastView::paintShadow(QPainter& painter) {
    const QRectF shape = capsule();
    const qreal ratio = devicePixelRatioF();
    // Also rendered again when the toast comes up on a screen of another pixel ratio, where the
    // old image would look blurred or too sharp.
    if (m_shadow.isNull() || m_shadow.devicePixelRatio() != ratio) {
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), shape.size()), shape.height() / 2, shape.height() / 2);
        m_shadow = SoftShadow::render(path, shadowColour(Theme::of(this).dark), shadowRadius, ratio);
    }
    // The image reaches beyond the capsule by this much on each side, so it is drawn that far up
    // and left, then moved down by shadowDown.
    const qreal reach = SoftShadow::reach(shadowRadius);
    painter.drawImage(shape.topLeft() + QPointF(-reach, shadowDown - reach), m_shadow);
}

void ToastView::paintEvent(QPaintEvent*) {
    const Theme theme = Theme::of(this);
    const QRectF shape = capsule();
    const qreal radius = shape.height() / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setPen(Qt::NoPen);
    if (m_opaque) {
        // No compositor draws a shadow, and the window is cut to whole pixels: every pixel
        // is opaque, those outside the capsule the edge line, so the round ends stay smooth
        // against it and the capsule stands apart from a wallpaper of its own colour.
        painter.fillRect(rect(), edgeColour(theme.dark));
        painter.setBrush(solidBase(theme.dark));
        painter.drawRoundedRect(shape, radius, radius);
    } else {
        paintShadow(painter);
    }
    // Material first, card fill over it, the same in both modes; just what lies beneath them
    // differs.
    painter.setBrush(CardModifier::material(theme.dark));
    painter.drawRoundedRect(shape, radius, radius);
    painter.setBrush(theme.cardFill());
    painter.drawRoundedRect(shape, radius, radius);
    const double seconds = AnimationClock::shared().now();
    // Noted here too, since a repaint can come from elsewhere than onTick, which needs to know
    // whether a band is on screen to be wiped.
    m_bandShown = GoldShimmer::sweeping(seconds);
    GoldShimmer(theme.dark).paintBorder(painter, shape, radius, seconds, 1);

    const QRectF circle(shape.left() + leadingPadding, shape.center().y() - circleSide / 2, circleSide,
                        circleSide);
    painter.setBrush(theme.metallic(circle));
    painter.drawEllipse(circle);
    // A symbol name with no glyph leaves the gold circle empty; the layout does not change.
    if (const std::optional<Glyph> glyph = Glyphs::fromName(m_symbol)) {
        const qreal side = Glyphs::side(symbolSize);
        const QRectF box(circle.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        Glyphs::paint(painter, *glyph, box, QFont::Bold, theme.dark ? Qt::black : Qt::white);
    }

    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF detailMetrics(detailFont());
    const qreal width = textWidth();
    // The same sum as in capsuleSize, so the lines fit the height given there. The two must change
    // together, or the text would leave the capsule.
    qreal column = titleMetrics.height();
    if (!m_detail.isEmpty())
        column += lineSpacing + detailMetrics.height();
    const qreal x = circle.right() + rowSpacing;
    qreal y = shape.center().y() - column / 2;
    painter.setFont(titleFont());
    painter.setPen(theme.text());
    painter.drawText(QRectF(x, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, width));
    if (!m_detail.isEmpty()) {
        y += titleMetrics.height() + lineSpacing;
        painter.setFont(detailFont());
        painter.setPen(theme.mutedText());
        painter.drawText(QRectF(x, y, width, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         detailMetrics.elidedText(m_detail, Qt::ElideRight, width));
    }
}
