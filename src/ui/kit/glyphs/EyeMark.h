#pragma once

#include "EyeGlyph.h"

// The small eye emblem of the panel and settings headers: text-coloured outline, metallic
// iris; open, it shows the periodic sheen, closed only the closed outline.
class EyeMark : public EyeGlyph {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark WRITE setDark)
public:
    explicit EyeMark(QWidget* parent = nullptr);

    void setDark(bool dark);
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    bool dark() const { return m_dark; }

    static Style markStyle(bool dark, bool open);

    QSize sizeHint() const override { return {24, 20}; }

private:
    bool m_dark = false;
    bool m_open = false;
};
