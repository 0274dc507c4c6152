// SPDX-License-Identifier: GPL-3.0-or-later
#include "OverlayScrollBar.h"

#include "Theme.h"

#include <QEvent>
#include <QScrollArea>

namespace {

QString rgba(const QColor& colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace

OverlayScrollBar::OverlayScrollBar(QAbstractScrollArea* area)
    : QScrollBar(Qt::Vertical, area)
    , m_area(area) {
    setObjectName(QStringLiteral("overlayScrollBar"));
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar* inner = area->verticalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, &OverlayScrollBar::follow);
    connect(inner, &QScrollBar::valueChanged, this, &QScrollBar::setValue);
    connect(this, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    area->installEventFilter(this);
    // The bar draws in the scheme of what it scrolls (set before the bar is made), which has
    // the scheme's palette even where the window around it does not.
    if (scrolled() != this)
        const_cast<QWidget*>(scrolled())->installEventFilter(this);
    restyle();
    follow();
}

void OverlayScrollBar::follow() {
    const QScrollBar* inner = m_area ? m_area->verticalScrollBar() : nullptr;
    if (!inner)
        return;
    setRange(inner->minimum(), inner->maximum());
    setPageStep(inner->pageStep());
    setSingleStep(inner->singleStep());
    setValue(inner->value());
    setVisible(inner->maximum() > inner->minimum());
    place();
}

void OverlayScrollBar::place() {
    if (!m_area)
        return;
    // Over the area's right edge, in the area's own coordinates (its parent is the area).
    const QRect inside = m_area->contentsRect();
    setGeometry(inside.right() + 1 - barWidth, inside.top(), barWidth, inside.height());
    raise();
}

bool OverlayScrollBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    if (watched == scrolled() && event->type() == QEvent::PaletteChange)
        restyle();
    return QScrollBar::eventFilter(watched, event);
}

const QWidget* OverlayScrollBar::scrolled() const {
    // An item view has no content widget: its own palette, never the bar's, which the bar's
    // style sheet changes (taking the scheme from itself would restyle without end).
    const auto* area = qobject_cast<const QScrollArea*>(m_area.data());
    if (area && area->widget())
        return area->widget();
    return m_area ? static_cast<const QWidget*>(m_area.data()) : static_cast<const QWidget*>(this);
}

void OverlayScrollBar::changeEvent(QEvent* event) {
    QScrollBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void OverlayScrollBar::restyle() {
    // A rounded thumb of the muted text colour on no track, and no step arrows: the bar of
    // the program's cards rather than the desktop style's.
    const Theme theme = Theme::of(scrolled());
    const QColor thumb = theme.faintText();
    const QColor hovered = theme.mutedText();
    const QString sheet =
        QStringLiteral(
            "QScrollBar:vertical { background: transparent; border: none; margin: 0; width: %1px; }"
            "QScrollBar::handle:vertical { background: %2; border-radius: 3px; min-height: 40px;"
            " margin: 3px 3px 3px 3px; }"
            "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: %3; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
            " { height: 0; border: none; background: none; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(barWidth)
            .arg(rgba(thumb), rgba(hovered));
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}
