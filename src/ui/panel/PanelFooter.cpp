// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelFooter.h"

#include "GhostButton.h"
#include "ThemedLabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>

// Lays out two glyph buttons with a hint between them. The settings click leaves as a signal,
// which PanelView passes on, so the footer needs no knowledge of the settings; quitting goes
// straight to the application.
PanelFooter::PanelFooter(QWidget* parent)
    : QWidget(parent) {
    auto* settings = new GhostButton(Glyph::Gearshape);
    settings->setObjectName(QStringLiteral("settingsButton"));
    settings->setToolTip(QStringLiteral("Settings"));
    // The button shows a glyph and no words, so its name has to be given to assistive tools
    // separately from the tooltip.
    settings->setAccessibleName(QStringLiteral("Settings"));
    auto* quit = new GhostButton(Glyph::Power);
    quit->setObjectName(QStringLiteral("quitButton"));
    quit->setToolTip(QStringLiteral("Quit Sorvanel"));
    quit->setAccessibleName(QStringLiteral("Quit Sorvanel"));
    auto* hint = new ThemedLabel(QStringLiteral("Right-click the menu bar icon for more"), 11, QFont::Normal,
                                 ThemedLabel::Tone::faint);
    hint->setObjectName(QStringLiteral("footerHint"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->addWidget(settings, 0, Qt::AlignVCenter);
    // This stretch and its twin after the hint share the spare width equally, which keeps the hint
    // midway between the buttons.
    row->addStretch(1);
    row->addWidget(hint, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(quit, 0, Qt::AlignVCenter);

    connect(settings, &GhostButton::clicked, this, &PanelFooter::settingsRequested);
    // Quitting goes through the application, whose shell lets go of Keep Awake on the way out.
    connect(quit, &GhostButton::clicked, this, [] { QCoreApplication::quit(); });
}
