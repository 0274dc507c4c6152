// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CardModifier.h"

class AppModel;
class PlainGlyphButton;
class SecondaryButton;
class ThemedLabel;

// The panel's notice: the model's banner message beside a gold exclamation mark, a "Show"
// button while there is a last tidy to show, and a cross that dismisses it.
class PanelBanner : public CardModifier {
    Q_OBJECT
public:
    explicit PanelBanner(AppModel& model, QWidget* parent = nullptr);

    QString text() const;
    // Shows `text`; "Show" follows whether the model has a last tidy.
    void refresh(const QString& text);

private:
    AppModel& m_model;
    ThemedLabel* m_text;
    SecondaryButton* m_show;
    PlainGlyphButton* m_close;
};
