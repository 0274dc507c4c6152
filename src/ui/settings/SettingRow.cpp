// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingRow.h"

#include "ThemedLabel.h"

#include <QHBoxLayout>

SettingRow::SettingRow(const QString& title, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_title(new ThemedLabel(title, 13))
    , m_layout(new QHBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_layout->addWidget(m_title, 0, Qt::AlignVCenter);
    m_layout->addStretch(1);
    // Comes after the stretch because setControl() appends to the layout's end; a null control
    // leaves just the title.
    setControl(control);
}

QString SettingRow::title() const {
    return m_title->text();
}

void SettingRow::setControl(QWidget* control) {
    m_control = control;
    if (control)
        m_layout->addWidget(control, 0, Qt::AlignVCenter);
    // A screen reader names the control by the title and ties the two together.
    m_title->setBuddy(control);
}
