// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QHBoxLayout;
class ThemedLabel;

// A labelled setting: the title in 12-point muted text, a flexible gap, then the control.
class OptionRow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    explicit OptionRow(const QString& title = {}, QWidget* control = nullptr, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);

    QWidget* control() const { return m_control; }
    // Replaces (and deletes) the previous control.
    void setControl(QWidget* control);

private:
    ThemedLabel* m_title;
    QWidget* m_control = nullptr;
    QHBoxLayout* m_layout;
};
