// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppModel;
class KeepListDelegate;
class KeepListModel;
class QListView;
class QMenu;
class QModelIndex;
class ThemedLabel;

// The tickable list of the desktop's items that tidying leaves alone, on a quiet rounded
// field. It grows with the list up to `maxHeight` and scrolls beyond (with the kit's thin
// overlay bar);
// an empty desktop shows a line that says so. Pressing a row keeps the item on the desktop
// or lets tidying take it again; right-clicking offers the same and showing the item in the
// file browser. Rows are drawn, not built: a desktop of any size costs the rows on screen.
class KeepListView : public QWidget {
    Q_OBJECT
public:
    KeepListView(AppModel& model, qreal maxHeight, QWidget* parent = nullptr);

    qreal maxHeight() const { return m_maxHeight; }
    // Less room on a short screen: the list takes this height at most and scrolls the rest.
    // False when that was the height already.
    bool setMaxHeight(qreal maxHeight);

    // Each row is 28 high with 1 between rows, and 4 of inset above and below.
    static int listHeight(int count, qreal maxHeight);

    // The rows and the list that draws them (tests).
    KeepListModel* listModel() const { return m_rows; }
    QListView* listView() const { return m_list; }

    // The context menu of the row at `index` of the list's model, as it opens now; the
    // caller owns it.
    QMenu* buildMenu(const QModelIndex& index);

    // Re-reads the model now rather than on the next turn of the event loop. While the list
    // is hidden only its height follows; the rows catch up when it shows.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void flip(const QModelIndex& index);
    void showMenu(const QPoint& at);

    AppModel& m_model;
    qreal m_maxHeight;
    ThemedLabel* m_empty;
    KeepListModel* m_rows;
    KeepListDelegate* m_delegate;
    QListView* m_list;
};
