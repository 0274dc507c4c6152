// SPDX-License-Identifier: GPL-3.0-or-later
#include "PillPicker.h"

#include "FocusRing.h"
#include "KitAccessibility.h"
#include "PillPickerAccessible.h"
#include "SoftShadow.h"
#include "SymbolText.h"
#include "Transition.h"
#include "UiFont.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// Lays out, paints and operates a row of pills whose selection is stored as a value and looked up
// as an index whenever one is needed. Mouse, keyboard and press() all meet in pick(), which goes
// through setSelection() and then emits picked. Painting, hit testing and the accessible pills
// share cellRect(), so what is seen, clicked and announced agrees. The geometry is measured anew
// on each call from the labels, the compact flag and the width, which leaves no cache to refresh
// when one of them changes.
constexpr qreal Inset = 2;
constexpr qreal Spacing = 2;
constexpr qreal CellPadding = 10;  // each side of the widest label in the natural width
constexpr qreal TightPadding = 4;  // each side of a label in a row narrower than that
constexpr qreal SmallestSize = 11; // the kit's captions: the least a pill's label goes down to
} // namespace

PillPicker::PillPicker(QWidget* parent)
    : QWidget(parent)
    , m_arrival(new Transition(this, Spring{0.2, 1})) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::track(this);
    KitAccessibility::install();
    // Starts at rest, so a first highlight is painted at full strength instead of waiting for a
    // fade.
    m_arrival->jump(1);
}

void PillPicker::setOptions(const QVariantList& options, Label label) {
    m_options = options;
    m_label = std::move(label);
    // The index being faded out belonged to the old options and could point at an unrelated pill
    // in the new ones. The selection itself stays and is matched against the new values.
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
    // Has to be read before m_selection is overwritten, since the index is derived from it.
    m_leaving = selectedIndex();
    m_selection = selection;
    // Restarts the fade from zero even if an earlier one is still running.
    m_arrival->jump(0);
    m_arrival->setTarget(1);
    update();
    // Sent before the signal: a listener may set another selection in answer, and its announcement
    // then follows this one instead of preceding it.
    PillPickerAccessible::selectionMoved(this, m_leaving, selectedIndex());
    Q_EMIT selectionChanged(selection);
}

void PillPicker::setCompact(bool compact) {
    m_compact = compact;
    updateGeometry();
    update();
}

// Measures every label in the weight of the selected pill, so that sizes and positions don't shift
// as the selection moves.
QList<qreal> PillPicker::labelWidths(qreal size) const {
    const QFont font = UiFont::make(size, QFont::DemiBold);
    QList<qreal> widths;
    for (const QVariant& option : m_options)
        widths.append(SymbolText::width(font, label(option)));
    return widths;
}

// The width left for the pills themselves: 200 wide with 4 pills gives 200 - 4 - 6 = 190. The
// maximum keeps an empty picker from counting a negative gap.
qreal PillPicker::roomForCells() const {
    return width() - 2 * Inset - Spacing * std::max<qreal>(m_options.size() - 1, 0);
}

// Compares the labels plus 4 on each side with the room. Labels totalling 180 in 4 pills need 212,
// so in a room of 190 the size drops to 11; it is a single step, not a search for the best fit.
qreal PillPicker::textSize() const {
    const QList<qreal> widths = labelWidths(fontSize());
    const qreal needed =
        std::accumulate(widths.begin(), widths.end(), 0.0) + widths.size() * 2 * TightPadding;
    return needed <= roomForCells() ? fontSize() : std::min(fontSize(), SmallestSize);
}

QRectF PillPicker::cellRect(int index) const {
    const int count = int(m_options.size());
    // Also keeps the code below from dividing by a count of zero or taking the maximum of an empty
    // list.
    if (index < 0 || index >= count)
        return {};
    const QRectF row = QRectF(rect()).adjusted(Inset, Inset, -Inset, -Inset);
    const qreal room = roomForCells();
    // Equal pills where every label fits one; else each pill its label and an equal share of
    // what is left, so that a long label ("Automatic") is not cut off by short neighbours.
    const QList<qreal> labels = labelWidths(textSize());
    const qreal widest = *std::max_element(labels.begin(), labels.end());
    QList<qreal> cells(count, room / count);
    // With room 190 and labels 20, 20, 60, 20 an equal pill is 47.5, less than 68, so the spare 70
    // is shared out as 17.5 each: 37.5, 37.5, 77.5, 37.5. If the labels alone exceed the room,
    // they shrink in proportion: 50, 50, 100 in a room of 100 become 25, 25, 50.
    if (widest + 2 * TightPadding > room / count) {
        const qreal total = std::accumulate(labels.begin(), labels.end(), 0.0);
        const qreal spare = room - total;
        for (int i = 0; i < count; ++i)
            cells[i] = spare >= 0 ? labels[i] + spare / count : room * labels[i] / total;
    }
    const qreal left =
        row.left() + std::accumulate(cells.begin(), cells.begin() + index, 0.0) + index * Spacing;
    return {left, row.top(), cells[index], row.height()};
}

// The gaps between pills and the inset around them belong to no pill and give -1.
int PillPicker::cellAt(QPointF pos) const {
    for (int i = 0; i < m_options.size(); ++i) {
        if (cellRect(i).contains(pos))
            return i;
    }
    return -1;
}

QSize PillPicker::sizeHint() const {
    // Measured at the full size, not textSize(), which depends on the current width and would make
    // the hint follow the layout it is meant to guide.
    const QList<qreal> widths = labelWidths(fontSize());
    const qreal widest = widths.isEmpty() ? 0 : *std::max_element(widths.begin(), widths.end());
    const qreal count = std::max<qreal>(m_options.size(), 1);
    // Four pills with a widest label of 40 ask for 4 * 60 + 6 + 4 = 250.
    const qreal width = count * (widest + 2 * CellPadding) + (count - 1) * Spacing + 2 * Inset;
    return {int(std::ceil(width)), int((m_compact ? 24 : 28) + 2 * Inset)};
}

// No minimum width: a layout may squeeze the row, and textSize() and cellRect() adapt to what is
// left.
QSize PillPicker::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void PillPicker::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton ? cellAt(event->position()) : -1;
}

void PillPicker::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = m_pressed;
    // Cleared on every release, also one that picks nothing, so a stale press can't pair with a
    // later release.
    m_pressed = -1;
    // Only a release on the pill that was pressed counts; sliding off it cancels.
    if (event->button() != Qt::LeftButton || pressed < 0 || cellAt(event->position()) != pressed)
        return;
    pick(pressed);
}

// The index comes from outside the class, so it is checked here; pick() relies on a valid one.
void PillPicker::press(int index) {
    if (index >= 0 && index < m_options.size())
        pick(index);
}

void PillPicker::pick(int index) {
    // A copy, because a listener to selectionChanged may replace the options before picked is
    // emitted.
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
        // Returns without the base handler even at the end of the row, so the key stays accepted
        // there and doesn't go on to the parent.
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        // With nothing selected, -1 + 1 lands on the first pill.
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
    // An index of -1 arrives here as an empty cell and draws nothing.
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
    // Keeps both opacities between 0 and 1 should the transition's value stray outside; at 0.3 the
    // old pill is drawn at 0.7 and the new one at 0.3.
    const qreal arrival = std::clamp(m_arrival->value(), 0.0, 1.0);
    if (m_leaving != selected)
        paintHighlight(painter, cellRect(m_leaving), 1 - arrival, theme.dark);
    paintHighlight(painter, cellRect(selected), m_leaving == selected ? 1 : arrival, theme.dark);

    const qreal size = textSize();
    for (int i = 0; i < m_options.size(); ++i) {
        const bool isSelected = i == selected;
        const QFont font = UiFont::make(size, isSelected ? QFont::DemiBold : QFont::Medium);
        // Too narrow even at the smallest size: shortened with an ellipsis, never cut off.
        SymbolText::draw(painter, cellRect(i), font, isSelected ? theme.text() : theme.mutedText(),
                         label(m_options.at(i)));
    }
    FocusRing::paintCapsule(painter, this, track);
}
