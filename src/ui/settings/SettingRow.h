// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class ThemedLabel;
class QHBoxLayout;

// A row of the settings: the title in 13 points, a flexible gap, then the control.
class SettingRow : public QWidget {
    Q_OBJECT
public:
    explicit SettingRow(const QString& title, QWidget* control = nullptr, QWidget* parent = nullptr);

    QString title() const;
    QWidget* control() const { return m_control; }

protected:
    void setControl(QWidget* control);

private:
    ThemedLabel* m_title;
    QHBoxLayout* m_layout;
    QWidget* m_control = nullptr;
};
