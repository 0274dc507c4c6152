// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeepListDelegate.h"

#include "FileIcon.h"
#include "FocusRing.h"
#include "Glyphs.h"
#include "KeepListModel.h"
#include "Theme.h"
#include "UiFont.h"

#include <QPainter>

namespace {
constexpr qreal Inset = 8;
constexpr qreal Spacing = 9;
constexpr qreal Box = 15;
constexpr qreal IconSide = 18;
constexpr qreal NamePoints = 12;
} // namespace

KeepListDelegate::KeepListDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

QRectF KeepListDelegate::markRect(const QRect& row) {
    const qreal middle = row.top() + rowHeight / 2.0;
    return {row.left() + Inset, middle - Box / 2, Box, Box};
}

void KeepListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const Theme theme = Theme::of(option.palette);
    const bool kept = index.data(KeepListModel::KeptRole).toInt() == Qt::Checked;
    const QString name = index.data(KeepListModel::NameRole).toString();
    // The row takes the top of its cell; the gap to the next row is the rest.
    const QRectF frame(0, 0, option.rect.width(), rowHeight);

    painter->save();
    painter->translate(option.rect.topLeft());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // What the row stands on: the list's quiet fill on the card, under a kept row's own fill.
    const QColor keptFill = theme.dark ? QColor::fromRgbF(1, 1, 1, 0.16) : QColor(Qt::white);
    QColor surface = Theme::over(theme.quietFill(), Theme::over(theme.cardFill(), theme.ground()));
    if (kept) {
        painter->setBrush(keptFill);
        painter->drawRoundedRect(frame, 7, 7);
        surface = Theme::over(keptFill, surface);
    }

    qreal x = Inset;
    const qreal middle = frame.center().y();
    const QRectF box = markRect(frame.toRect());
    if (kept) {
        painter->setBrush(theme.text());
        painter->drawRoundedRect(box, 4, 4);
        const qreal side = Glyphs::side(9);
        Glyphs::paint(*painter, Glyph::Checkmark,
                      QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), QFont::Bold,
                      theme.dark ? Qt::black : Qt::white);
    } else {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(theme.faintText(), 1));
        painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    }
    x += Box + Spacing;

    FileIcon::paint(*painter, index.data(KeepListModel::IconRole).value<QIcon>(),
                    FileIcon::Kind(index.data(KeepListModel::SymbolRole).toInt()),
                    QRectF(x, middle - IconSide / 2, IconSide, IconSide), theme.mutedText(), surface);
    x += IconSide + Spacing;

    const QFont font = UiFont::make(NamePoints);
    const qreal available = frame.width() - Inset - x;
    painter->setFont(font);
    painter->setPen(theme.text());
    painter->drawText(QRectF(x, 0, available, frame.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetricsF(font).elidedText(name, Qt::ElideMiddle, available));
    // The current row, shown only while the keyboard has brought focus to the list.
    if ((option.state & QStyle::State_HasFocus) && option.widget && FocusRing::shown(option.widget)) {
        QPainterPath outline;
        outline.addRoundedRect(frame, 7, 7);
        FocusRing::paintShape(*painter, theme, outline);
    }
    painter->restore();
}

QSize KeepListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // As wide as the row's fixed parts: the name is elided to whatever width the list has.
    return {int(2 * Inset + Box + IconSide + 2 * Spacing), rowStep};
}

bool KeepListDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                                   const QModelIndex&) {
    return false;
}
