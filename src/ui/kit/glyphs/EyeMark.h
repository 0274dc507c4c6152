// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EyeGlyph.h"

// The small eye emblem of the panel and settings headers: text-coloured outline, metallic
// iris; open, it shows the periodic sheen, closed only the closed outline. Its style is
// kept, and made again when the window's scheme changes.
class EyeMark : public EyeGlyph {
    Q_OBJECT
public:
    explicit EyeMark(QWidget* parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const { return m_open; }

    static Style markStyle(bool dark, bool open);

    QSize sizeHint() const override { return {24, 20}; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    bool m_open = false;
};
