/*
 * Mirrors the model's desktop items as a column of rows and sizes itself to fit them. `refresh` is
 * the one path from model to screen: it rebuilds the rows if the items changed, then updates every
 * mark, then picks the empty line or the list and sets the height. `m_items` holds the order and
 * `m_rows` finds a row by name, so `rebuild` has to replace both together.
 */
#include "KeepListView.h"

#include "AppModel.h"
#include "KeepListRow.h"
#include "QueuedRefresh.h"
#include "Theme.h"
#include "UiFont.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int RowStep = KeepListRow::rowHeight + 1;
constexpr int ListInset = 4;

// The model keeps canonically equivalent spellings of a name as one entry.
bool listed(const QStringList& names, const QString& name) {
    const QString composed = name.normalized(QString::NormalizationForm_C);
    return std::any_of(names.cbegin(), names.cend(), [&](const QString& entry) {
        // The cheap exact match comes first. Otherwise both sides are compared in composed form,
        // so "é" stored as one character matches "e" followed by a combining accent.
        return entry == name || entry.normalized(QString::NormalizationForm_C) == composed;
    });
}

} // namespace

KeepListView::KeepListView(AppModel& model, qreal maxHeight, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_maxHeight(maxHeight)
    , m_empty(new QLabel(QStringLiteral("Nothing on your desktop right now."), this))
    , m_scroll(new QScrollArea(this))
    , m_rowsHost(new QWidget)
    , m_rowsLayout(new QVBoxLayout(m_rowsHost)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_empty->setFont(UiFont::make(12));
    m_empty->setContentsMargins(12, 12, 12, 12);
    m_empty->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_empty);

    m_rowsLayout->setContentsMargins(ListInset, ListInset, ListInset, ListInset);
    m_rowsLayout->setSpacing(1);
    m_rowsLayout->addStretch(1);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows take the viewport's width, so a long name is shortened by its row instead of
    // widening the list.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_rowsHost);
    // The quiet field behind is this view's own.
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to come after `setWidget`, which turns background filling on for the widget it is given.
    m_rowsHost->setAutoFillBackground(false);
    layout->addWidget(m_scroll);

    applyColours();
    new QueuedRefresh(model, this, [this] { refresh(); });
    // Fills the list straight away, so rows and height are right before the constructor returns.
    refresh();
}

// Rows made later get the colour in `rebuild`. The label takes its colour from a palette, while
// the field behind is repainted by `update`.
void KeepListView::setDark(bool dark) {
    m_dark = dark;
    for (KeepListRow* row : std::as_const(m_rows))
        row->setDark(dark);
    applyColours();
    update();
}

int KeepListView::listHeight(int count, qreal maxHeight) {
    // Three rows give 29 * 3 + 8 = 95, or `maxHeight` if that is less. The step counts a gap after
    // the last row too, and the closing stretch takes up that spare pixel.
    return int(std::min<qreal>(RowStep * count + 2 * ListInset, maxHeight));
}

QList<KeepListRow*> KeepListView::rows() const {
    QList<KeepListRow*> ordered;
    // Goes through `m_items` because a hash has no dependable order.
    for (const QString& name : m_items)
        ordered.append(m_rows.value(name));
    return ordered;
}

void KeepListView::refresh() {
    const QStringList items = m_model.desktopItems();
    // A changed order counts as a change too. Ticking a row leaves the items as they are, so it
    // only reaches the marks below.
    if (items != m_items)
        rebuild(items);
    const QStringList kept = m_model.keepNames();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setKept(listed(kept, it.key()));

    const bool empty = items.isEmpty();
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
    setFixedHeight(empty ? m_empty->sizeHint().height() : listHeight(int(items.size()), m_maxHeight));
}

void KeepListView::rebuild(const QStringList& items) {
    // Rows are told apart by name: one that stays keeps its widget, and its place in the
    // scroll.
    QHash<QString, KeepListRow*> rows;
    const QString desktop = m_model.options().source;
    for (const QString& name : items) {
        // Taking a row out as it is reused means that what remains in `m_rows` after the loop is
        // exactly the rows whose items are gone. This relies on the names being distinct.
        KeepListRow* row = m_rows.take(name);
        if (!row) {
            row = new KeepListRow(m_model, name, QDir(desktop).filePath(name), m_rowsHost);
            row->setDark(m_dark);
        }
        rows.insert(name, row);
    }
    qDeleteAll(m_rows);
    m_rows = rows;
    m_items = items;
    // Deletes only the layout's items, not the row widgets they point to, so the rows can be added
    // again in the new order.
    while (m_rowsLayout->count() > 0)
        delete m_rowsLayout->takeAt(0);
    for (const QString& name : items)
        m_rowsLayout->addWidget(m_rows.value(name));
    // The old stretch went with the other items. Without a new one at the end, spare height would
    // be spread around the rows instead of staying below them.
    m_rowsLayout->addStretch(1);
}

void KeepListView::applyColours() {
    QPalette palette = m_empty->palette();
    palette.setColor(QPalette::WindowText, Theme{m_dark}.mutedText());
    m_empty->setPalette(palette);
}

// Draws only the field; the label and the rows are child widgets and paint on top of it.
void KeepListView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme{m_dark}.quietFill());
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}
