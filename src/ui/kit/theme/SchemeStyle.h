// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// The desktop's style with two corrections for the program's schemes. Disabled text is
// drawn once, not "etched" with a copy one pixel off in the palette's Light colour, which in
// a dark palette reads as a blurred double. Menu separators take the scheme's separator
// colour; the style's own line is all but invisible on a dark menu.
class SchemeStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over the style the application would use (`base` null) or over `base`, which it owns.
    explicit SchemeStyle(QStyle* base = nullptr);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
