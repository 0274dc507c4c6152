// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsSection.h"

#include "CardModifier.h"
#include "ThemedLabel.h"

#include <QVBoxLayout>

// Appends a heading, a gap of 8 and a card to the caller's column. The gap is exactly 8 only if
// the column's own spacing is 0, as SettingsView sets it.
CardModifier* SettingsSection::add(QVBoxLayout* column, const QString& title, QWidget* content) {
    auto* heading = new ThemedLabel(title.toUpper(), 11, QFont::DemiBold, ThemedLabel::Tone::muted);
    QFont font = heading->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    heading->setFont(font);
    heading->setContentsMargins(4, 0, 0, 0);
    column->addWidget(heading);
    column->addSpacing(8);
    auto* card = new CardModifier(14);
    card->setContent(content);
    column->addWidget(card);
    return card;
}
