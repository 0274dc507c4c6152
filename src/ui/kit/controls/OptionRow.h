#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// A labelled setting: the title in 12-point muted text, a flexible gap, then the control.
class OptionRow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark WRITE setDark)
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    explicit OptionRow(const QString& title = {}, QWidget* control = nullptr, QWidget* parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QString title() const;
    void setTitle(const QString& title);

    QWidget* control() const { return m_control; }
    // Replaces (and deletes) the previous control.
    void setControl(QWidget* control);

private:
    void applyColours();

    bool m_dark = false;
    QLabel* m_title;
    QWidget* m_control = nullptr;
    QHBoxLayout* m_layout;
};
