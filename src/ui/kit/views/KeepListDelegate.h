// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

// Draws one row of the keep list: the mark (a filled box with a tick when kept, an empty one
// when not), the item's icon and its name, with a light pill behind a kept row. Every row
// has the same height, so the view needs no row but the ones on screen. The colours are those
// of the list's scheme, which comes with the option's palette.
class KeepListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 28;
    // A row and the gap below it.
    static constexpr int rowStep = rowHeight + 1;

    explicit KeepListDelegate(QObject* parent = nullptr);

    // Where the mark sits in a row drawn into `row`.
    static QRectF markRect(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // The view flips the mark on a click anywhere in the row; the delegate edits nothing.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
