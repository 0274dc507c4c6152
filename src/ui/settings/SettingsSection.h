// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class CardModifier;
class QVBoxLayout;
class QWidget;

// A titled card of the settings: the title in small capitals above, the rows on a card.
// Title and card go straight into the window's column, so the card's shadow has room to
// fall.
namespace SettingsSection {

// Appends the title and a card holding `content` to `column`; returns the card.
CardModifier* add(QVBoxLayout* column, const QString& title, QWidget* content);

} // namespace SettingsSection
