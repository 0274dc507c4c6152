// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StyledButton.h"

// An icon in a 30 × 30 round target: 13-point medium glyph in muted text, a quiet-filled
// circle while pressed. It looks the same whether enabled or not.
class GhostButton : public StyledButton {
    Q_OBJECT
public:
    explicit GhostButton(std::optional<Glyph> glyph = std::nullopt, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
};
