// SPDX-License-Identifier: GPL-3.0-or-later
#include "PillPicker.h"

#include "FocusRing.h"
#include "SoftShadow.h"
#include "Transition.h"
#include "UiFont.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal Inset = 2;
constexpr qreal Spacing = 2;
constexpr qreal CellPadding = 10; // each side of the widest label in the natural width
} // namespace

PillPicker::PillPicker(QWidget* parent)
    : QWidget(parent)
    , m_arrival(new Transition(this, Spring{0.2, 1})) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::track(this);
    m_arrival->jump(1);
}

void PillPicker::setOptions(const QVariantList& options, Label label) {
    m_options = options;
    m_label = std::move(label);
    m_leaving = -1;
    updateGeometry();
    update();
}

int PillPicker::selectedIndex() const {
    return int(m_options.indexOf(m_selection));
}

void PillPicker::setSelection(const QVariant& selection) {
    if (selection == m_selection)
        return;
    m_leaving = selectedIndex();
    m_selection = selection;
    m_arrival->jump(0);
    m_arrival->setTarget(1);
    update();
    Q_EMIT selectionChanged(selection);
}

void PillPicker::setCompact(bool compact) {
    m_compact = compact;
    updateGeometry();
    update();
}

QRectF PillPicker::cellRect(int index) const {
    const int count = int(m_options.size());
    if (index < 0 || index >= count)
        return {};
    const QRectF row = QRectF(rect()).adjusted(Inset, Inset, -Inset, -Inset);
    const qreal cellWidth = (row.width() - Spacing * (count - 1)) / count;
    return {row.left() + index * (cellWidth + Spacing), row.top(), cellWidth, row.height()};
}

int PillPicker::cellAt(QPointF pos) const {
    for (int i = 0; i < m_options.size(); ++i) {
        if (cellRect(i).contains(pos))
            return i;
    }
    return -1;
}

QSize PillPicker::sizeHint() const {
    const QFontMetricsF metrics(UiFont::make(fontSize(), QFont::DemiBold));
    qreal widest = 0;
    for (const QVariant& option : m_options)
        widest = std::max(widest, metrics.horizontalAdvance(label(option)));
    const qreal count = std::max<qreal>(m_options.size(), 1);
    const qreal width = count * (widest + 2 * CellPadding) + (count - 1) * Spacing + 2 * Inset;
    return {int(std::ceil(width)), int((m_compact ? 24 : 28) + 2 * Inset)};
}

QSize PillPicker::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void PillPicker::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton ? cellAt(event->position()) : -1;
}

void PillPicker::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = m_pressed;
    m_pressed = -1;
    if (event->button() != Qt::LeftButton || pressed < 0 || cellAt(event->position()) != pressed)
        return;
    pick(pressed);
}

void PillPicker::pick(int index) {
    const QVariant option = m_options.at(index);
    setSelection(option);
    Q_EMIT picked(option);
}

void PillPicker::keyPressEvent(QKeyEvent* event) {
    const int count = int(m_options.size());
    const int selected = selectedIndex();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // With nothing selected the first press lands on the last pill, as on the first.
        if (count > 0 && selected != 0)
            pick(selected < 0 ? count - 1 : selected - 1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (count > 0 && selected != count - 1)
            pick(selected + 1);
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selected >= 0)
            pick(selected);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PillPicker::paintHighlight(QPainter& painter, const QRectF& cell, qreal opacity, bool dark) const {
    if (opacity <= 0 || cell.isEmpty())
        return;
    QPainterPath capsule;
    capsule.addRoundedRect(cell, cell.height() / 2, cell.height() / 2);
    painter.save();
    painter.setOpacity(opacity);
    SoftShadow::paint(painter, capsule, QColor(0, 0, 0, dark ? 77 : 20), 2, QPointF(0, 1));
    painter.fillPath(capsule, dark ? QColor(255, 255, 255, 41) : QColor(Qt::white));
    painter.restore();
}

void PillPicker::paintEvent(QPaintEvent*) {
    const Theme theme = Theme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.quietFill());
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    const int selected = selectedIndex();
    const qreal arrival = std::clamp(m_arrival->value(), 0.0, 1.0);
    if (m_leaving != selected)
        paintHighlight(painter, cellRect(m_leaving), 1 - arrival, theme.dark);
    paintHighlight(painter, cellRect(selected), m_leaving == selected ? 1 : arrival, theme.dark);

    for (int i = 0; i < m_options.size(); ++i) {
        const bool isSelected = i == selected;
        painter.setFont(UiFont::make(fontSize(), isSelected ? QFont::DemiBold : QFont::Medium));
        painter.setPen(isSelected ? theme.text() : theme.mutedText());
        painter.drawText(cellRect(i), Qt::AlignCenter | Qt::TextSingleLine, label(m_options.at(i)));
    }
    FocusRing::paintCapsule(painter, this, track);
}
