// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Shows the short floating notice that reports the outcome of a user action. The model
// only asks; the views decide how it looks.
class ToastPresenter {
public:
    virtual ~ToastPresenter() = default;
    virtual void show(const QString& title, const QString& detail, const QString& symbol, double seconds) = 0;
};
