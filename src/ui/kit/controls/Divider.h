// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A hairline across the full width, between the rows of a settings card.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
