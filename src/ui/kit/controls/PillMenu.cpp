// SPDX-License-Identifier: GPL-3.0-or-later
#include "PillMenu.h"

#include "FocusRing.h"
#include "Glyphs.h"
#include "KitAccessibility.h"
#include "PillMenuAccessible.h"
#include "UiFont.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal Inset = 10;
constexpr qreal Spacing = 5;
constexpr qreal Height = 26;
constexpr qreal LabelSize = 12;
constexpr qreal ChevronSize = 8;

qreal chevronSide() {
    return Glyphs::side(ChevronSize);
}

} // namespace

PillMenu::PillMenu(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::track(this);
    KitAccessibility::install();
}

// Leaves the selection alone, even when it is not among the new options. The label function can
// change the current label's width, hence the new geometry.
void PillMenu::setOptions(const QVariantList& options, Label label) {
    m_options = options;
    m_label = std::move(label);
    updateGeometry();
    update();
}

void PillMenu::setSelection(const QVariant& selection) {
    // Setting the same value again stops here, without a repaint or signal.
    if (selection == m_selection)
        return;
    m_selection = selection;
    updateGeometry();
    update();
    PillMenuAccessible::valueChanged(this);
    Q_EMIT selectionChanged(selection);
}

QMenu* PillMenu::buildMenu() {
    auto* menu = new QMenu(this);
    const QIcon check(
        Glyphs::pixmap(Glyph::Checkmark, 13, QFont::Medium, menu->palette().text(), devicePixelRatioF()));
    for (const QVariant& option : std::as_const(m_options)) {
        QAction* action = menu->addAction(label(option));
        if (option == m_selection)
            action->setIcon(check);
        // The option is captured by value, so the action keeps its own choice even if the options
        // are replaced while the menu is open. The selection is set first, so `picked` handlers
        // already read the new one; `picked` is emitted even when the current option is chosen
        // again, though `selectionChanged` is not.
        connect(action, &QAction::triggered, this, [this, option] {
            setSelection(option);
            Q_EMIT picked(option);
        });
    }
    return menu;
}

void PillMenu::open() {
    QMenu* menu = buildMenu();
    // `popup` returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

QSize PillMenu::sizeHint() const {
    const QFontMetricsF metrics(UiFont::make(LabelSize, QFont::Medium));
    // Must agree with the positions used in `paintEvent`. Half the chevron's square is counted
    // because the glyph fills just that much of its width.
    const qreal width =
        Inset + metrics.horizontalAdvance(currentLabel()) + Spacing + chevronSide() / 2 + Inset;
    return {int(std::ceil(width)), int(Height)};
}

QSize PillMenu::minimumSizeHint() const {
    return sizeHint();
}

void PillMenu::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        open();
}

void PillMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        open();
    else
        QWidget::keyPressEvent(event);
}

void PillMenu::paintEvent(QPaintEvent*) {
    const Theme theme = Theme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.quietFill());
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);

    const QFont font = UiFont::make(LabelSize, QFont::Medium);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(currentLabel());
    painter.setFont(font);
    painter.setPen(theme.text());
    painter.drawText(QRectF(Inset, 0, textWidth + 1, frame.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     currentLabel());

    // The chevron pair is drawn on a square but is only half as wide as tall.
    const qreal side = chevronSide();
    // Shifting left by a quarter of the side skips the square's blank margin. With a text width of
    // 40 and a side of 12, the box runs from 52 to 64 and the glyph from about 55 to 61, which
    // leaves the inset of 10 within the hinted width of 71.
    const QRectF box(Inset + textWidth + Spacing - side / 4, frame.center().y() - side / 2, side, side);
    Glyphs::paint(painter, Glyph::ChevronUpChevronDown, box, QFont::Bold, theme.faintText());
    FocusRing::paintCapsule(painter, this, frame);
}
