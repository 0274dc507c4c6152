/*
 * Paints and handles one row of the keep list without the button's own checked state. A click or
 * menu choice only asks the model for a change; the mark drawn here follows when
 * `KeepListView::refresh` reads the model and calls `setKept`. The size hints and the painting
 * share the same constants, so they have to change together.
 */
#include "KeepListRow.h"

#include "AppModel.h"
#include "FileIcon.h"
#include "Glyphs.h"
#include "Theme.h"
#include "UiFont.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

namespace {
constexpr qreal Inset = 8;
constexpr qreal Spacing = 9;
constexpr qreal Box = 15;
constexpr qreal IconSide = 18;
constexpr qreal NamePoints = 12;
} // namespace

KeepListRow::KeepListRow(AppModel& model, const QString& name, const QString& path, QWidget* parent)
    : QAbstractButton(parent)
    , m_model(model)
    , m_name(name)
    , m_icon(FileIcon::themed(path))
    , m_folder(QFileInfo(path).isDir()) {
    setText(name);
    setAccessibleName(name);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Asks for the opposite of what is shown and leaves `m_kept` alone, so the row never shows a
    // state the model hasn't reported.
    connect(this, &QAbstractButton::clicked, this, [this] { m_model.setKept(m_name, !m_kept); });
}

void KeepListRow::setKept(bool kept) {
    // A refresh calls this on every row, so rows that haven't changed skip the repaint.
    if (m_kept == kept)
        return;
    m_kept = kept;
    update();
}

void KeepListRow::setDark(bool dark) {
    if (m_dark == dark)
        return;
    m_dark = dark;
    update();
}

QMenu* KeepListRow::buildMenu() {
    auto* menu = new QMenu(this);
    // Fixed when the menu is built, so the action does what its text says even if the row changes
    // while the menu is open.
    const bool kept = m_kept;
    menu->addAction(kept ? QStringLiteral("Let Sorvanel tidy this") : QStringLiteral("Keep on desktop"), this,
                    [this, kept] { m_model.setKept(m_name, !kept); });
    menu->addAction(QStringLiteral("Show in Finder"), this, [this] { m_model.revealOnDesktop(m_name); });
    return menu;
}

void KeepListRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = buildMenu();
    // `popup` returns at once, so the menu has to free itself on closing; otherwise each
    // right-click would leave one behind until the row goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QSize KeepListRow::sizeHint() const {
    const qreal nameWidth = QFontMetricsF(UiFont::make(NamePoints)).horizontalAdvance(m_name);
    // The fixed parts come to 67. The extra 1 makes up for cutting to an int: a name 80.6 wide
    // gives 148, which leaves 81 for the text, where 147 would leave 80 and shorten it.
    return {int(2 * Inset + Box + IconSide + 2 * Spacing + nameWidth + 1), rowHeight};
}

QSize KeepListRow::minimumSizeHint() const {
    return {int(2 * Inset + Box + IconSide + 2 * Spacing), rowHeight};
}

void KeepListRow::paintEvent(QPaintEvent*) {
    const Theme theme{m_dark};
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect());
    painter.setPen(Qt::NoPen);
    if (m_kept) {
        painter.setBrush(m_dark ? QColor::fromRgbF(1, 1, 1, 0.16) : QColor(Qt::white));
        painter.drawRoundedRect(frame, 7, 7);
    }

    // `x` moves along the row: the box starts at 8, the icon at 32 and the name at 59.
    qreal x = Inset;
    const qreal middle = frame.center().y();
    const QRectF box(x, middle - Box / 2, Box, Box);
    if (m_kept) {
        painter.setBrush(theme.text());
        painter.drawRoundedRect(box, 4, 4);
        const qreal side = Glyphs::side(9);
        Glyphs::paint(painter, Glyph::Checkmark,
                      QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), QFont::Bold,
                      m_dark ? Qt::black : Qt::white);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme.faintText(), 1));
        // A 1-wide stroke lies half on each side of its path, so moving the path in by 0.5 keeps
        // the outline within the same 15 by 15 as the filled box.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    }
    x += Box + Spacing;

    FileIcon::paint(painter, m_icon, m_folder, QRectF(x, middle - IconSide / 2, IconSide, IconSide),
                    theme.mutedText());
    x += IconSide + Spacing;

    const QFont font = UiFont::make(NamePoints);
    const qreal available = frame.width() - Inset - x;
    painter.setFont(font);
    painter.setPen(theme.text());
    // Shortening in the middle keeps both the start of the name and its extension readable.
    painter.drawText(QRectF(x, 0, available, frame.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(m_name, Qt::ElideMiddle, available));
}
