// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// What a screen reader reads of the kit's own drawn controls. Qt knows its standard widgets;
// these it would report as unnamed fillers without the interfaces installed here.
namespace KitAccessibility {

// Installs the kit's interface factory, once; every kit control calls it when it is made, so
// any program or test that shows one gets them. Also reads as:
//   - a top-level plain widget (the settings, the panel): a frame named as its title;
//   - a widget whose class says Q_CLASSINFO("accessibleRole", "label"): a label whose name
//     is its accessible name or else its `text` property (drawn badges and pills).
void install();

// Tells a screen reader that `source`'s text changed to `message`, so it reads it out: an
// announcement where Qt has them, else a name change of `source`, whose name is `message`.
void announce(QWidget* source, const QString& message);

} // namespace KitAccessibility
