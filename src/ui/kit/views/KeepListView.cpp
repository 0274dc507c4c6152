// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeepListView.h"

#include "AppModel.h"
#include "FocusRing.h"
#include "KeepListDelegate.h"
#include "KeepListModel.h"
#include "OverlayScrollBar.h"
#include "Theme.h"
#include "ThemedLabel.h"

#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

constexpr int ListInset = 4;
// The step of the wheel (a notch is three); the list's own step, a whole row, jumps too far
// for so short a list.
constexpr int ScrollStep = 20;

// The list inside the quiet field, its rows kept clear of the field's edges. Keyboard focus
// gives it a current row (the first, unless one was current before); the arrow keys move it
// and Space or Return press it as a click would.
class RowList : public QListView {
public:
    RowList(QWidget* parent, std::function<void(const QModelIndex&)> press)
        : QListView(parent)
        , m_press(std::move(press)) {
        setViewportMargins(ListInset, ListInset, ListInset, ListInset);
        FocusRing::track(this);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (currentIndex().isValid())
                m_press(currentIndex());
            return;
        default:
            // The first key moves from the first row, even before focus gave the list one.
            if (!currentIndex().isValid() && model()->rowCount() > 0)
                setCurrentIndex(model()->index(0, 0));
            QListView::keyPressEvent(event);
        }
    }

private:
    std::function<void(const QModelIndex&)> m_press;
};

} // namespace

KeepListView::KeepListView(AppModel& model, qreal maxHeight, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_maxHeight(maxHeight)
    , m_empty(new ThemedLabel(QStringLiteral("Nothing on your desktop right now."), 12, QFont::Normal,
                              ThemedLabel::Tone::muted, this))
    , m_rows(new KeepListModel(this))
    , m_delegate(new KeepListDelegate(this))
    , m_list(new RowList(this, [this](const QModelIndex& index) { flip(index); })) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_empty->setContentsMargins(12, 12, 12, 12);
    m_empty->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_empty);

    m_list->setAccessibleName(QStringLiteral("Keep on desktop"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(m_delegate);
    // Every row is as high as the first: the list lays out 50,000 rows without asking each.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(ScrollStep);
    new OverlayScrollBar(m_list);
    // Rows are pressed like buttons: nothing is selected or edited.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The quiet field behind is this view's own.
    m_list->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_list);
    connect(m_list, &QListView::clicked, this, &KeepListView::flip);
    connect(m_list, &QWidget::customContextMenuRequested, this, &KeepListView::showMenu);

    connect(&model.desktop(), &DesktopFigures::itemsChanged, this, &KeepListView::refresh);
    connect(&model.settings(), &Settings::keepNamesChanged, this, &KeepListView::refresh);
    refresh();
}

int KeepListView::listHeight(int count, qreal maxHeight) {
    return int(std::min<qreal>(KeepListDelegate::rowStep * count + 2 * ListInset, maxHeight));
}

bool KeepListView::setMaxHeight(qreal maxHeight) {
    if (maxHeight == m_maxHeight)
        return false;
    m_maxHeight = maxHeight;
    // Only the height follows: the rows stay as they are.
    if (const qsizetype count = m_model.desktop().items().size(); count > 0)
        setFixedHeight(listHeight(int(count), m_maxHeight));
    return true;
}

void KeepListView::refresh() {
    const QStringList items = m_model.desktop().items();
    const bool empty = items.isEmpty();
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
    // The panel and the settings lay out around the list whether it shows or not, and its
    // height needs only the count.
    setFixedHeight(empty ? m_empty->sizeHint().height() : listHeight(int(items.size()), m_maxHeight));
    if (isVisible())
        m_rows->update(m_model.options().source, items, m_model.settings().keepNames());
}

QMenu* KeepListView::buildMenu(const QModelIndex& index) {
    const QString name = index.data(KeepListModel::NameRole).toString();
    const bool kept = index.data(KeepListModel::KeptRole).toInt() == Qt::Checked;
    auto* menu = new QMenu(this);
    menu->addAction(kept ? QStringLiteral("Let Sorvanel tidy this") : QStringLiteral("Keep on desktop"), this,
                    [this, name, kept] { m_model.setKept(name, !kept); });
    menu->addAction(QStringLiteral("Show in Finder"), this, [this, name] { m_model.revealOnDesktop(name); });
    return menu;
}

void KeepListView::flip(const QModelIndex& index) {
    m_model.setKept(index.data(KeepListModel::NameRole).toString(),
                    index.data(KeepListModel::KeptRole).toInt() != Qt::Checked);
}

void KeepListView::showMenu(const QPoint& at) {
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid())
        return;
    QMenu* menu = buildMenu(index);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_list->viewport()->mapToGlobal(at));
}

void KeepListView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::of(this).quietFill());
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

void KeepListView::showEvent(QShowEvent* event) {
    // Changes while hidden were only counted; the rows catch up now.
    refresh();
    QWidget::showEvent(event);
}
