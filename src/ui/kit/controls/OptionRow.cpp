/*
 * Lays out a title and a replaceable control in one row and keeps both in the same colour scheme.
 * The scheme is remembered in `m_dark`, so a control set later takes it as well. A null control is
 * allowed and leaves just the title and the gap.
 */
#include "OptionRow.h"

#include "Scheme.h"
#include "Theme.h"
#include "UiFont.h"

#include <QHBoxLayout>
#include <QLabel>

OptionRow::OptionRow(const QString& title, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_layout(new QHBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_title->setFont(UiFont::make(12));
    m_layout->addWidget(m_title, 0, Qt::AlignVCenter);
    m_layout->addStretch(1);
    applyColours();
    setControl(control);
}

void OptionRow::setDark(bool dark) {
    m_dark = dark;
    applyColours();
    if (m_control)
        Scheme::apply(m_control, dark);
}

QString OptionRow::title() const {
    return m_title->text();
}

void OptionRow::setTitle(const QString& title) {
    m_title->setText(title);
}

void OptionRow::setControl(QWidget* control) {
    if (m_control) {
        // The old control leaves the layout and is deleted at once, so pointers to it must not be
        // used after this call.
        m_layout->removeWidget(m_control);
        delete m_control;
    }
    m_control = control;
    if (control) {
        m_layout->addWidget(control, 0, Qt::AlignVCenter);
        Scheme::apply(control, m_dark);
    }
}

void OptionRow::applyColours() {
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, Theme{m_dark}.mutedText());
    m_title->setPalette(palette);
}
