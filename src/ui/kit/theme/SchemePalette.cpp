// SPDX-License-Identifier: GPL-3.0-or-later
#include "SchemePalette.h"

#include "Theme.h"

// Builds the palette of a scheme and tells the two schemes apart again. make() takes the text and
// gold tones from Theme and the surfaces from values of its own, then sets the same roles in all
// three colour groups. isDark() reads the scheme back out of a palette, and Theme::of() relies on
// it, so any change to Window or Text must keep the text lighter than the window in the dark
// scheme and darker in the light one.
QPalette SchemePalette::make(bool dark) {
    const Theme theme{dark};
    const QColor text = theme.text();
    const QColor window = dark ? QColor(34, 34, 38) : QColor(240, 239, 236);
    const QColor base = dark ? QColor(26, 26, 30) : QColor(255, 255, 255);
    const QColor button = dark ? QColor(48, 48, 53) : QColor(232, 231, 228);
    QColor faint = text;
    faint.setAlphaF(dark ? 0.36f : 0.34f);
    // Close to `faint` laid over the window, but without alpha: for dark red, 242 * 0.36 + 34 *
    // 0.64 is about 109.
    const QColor faintOpaque = dark ? QColor(108, 107, 104) : QColor(165, 165, 168);

    // This constructor derives the other roles from two colours, so those the loop does not set
    // still have a value.
    QPalette palette(button, window);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor shown = disabled ? faintOpaque : text;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, shown);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, dark ? QColor(32, 32, 36) : QColor(247, 246, 243));
        palette.setColor(group, QPalette::Text, shown);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, shown);
        palette.setColor(group, QPalette::ToolTipBase, window);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, faint);
        palette.setColor(group, QPalette::BrightText, dark ? Qt::white : Qt::black);
        palette.setColor(group, QPalette::Highlight, disabled ? button : theme.gold());
        palette.setColor(group, QPalette::HighlightedText, dark ? QColor(21, 21, 26) : Qt::white);
        palette.setColor(group, QPalette::Link, theme.goldDeep());
        palette.setColor(group, QPalette::Light, dark ? QColor(70, 70, 76) : Qt::white);
        palette.setColor(group, QPalette::Midlight, dark ? QColor(58, 58, 64) : QColor(245, 244, 241));
        palette.setColor(group, QPalette::Mid, dark ? QColor(40, 40, 44) : QColor(200, 199, 196));
        palette.setColor(group, QPalette::Dark, dark ? QColor(18, 18, 20) : QColor(160, 159, 156));
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    return palette;
}

// Our dark palette compares 36 with 236, the light one 238 with 23; equal lightness counts as
// light.
bool SchemePalette::isDark(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Window).lightness() <
           palette.color(QPalette::Active, QPalette::Text).lightness();
}
