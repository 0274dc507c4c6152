#pragma once

#include <QWidget>

// A hairline across the full width, between the rows of a settings card.
class Divider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark WRITE setDark)
public:
    explicit Divider(QWidget* parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dark = false;
};
