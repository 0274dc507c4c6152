// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Appearance.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class AppModel;

// Keeps the views in the model's effective colour scheme: every bound window root has the
// palette of the scheme, which Qt hands down to each widget inside (one added later too),
// and switches the moment the scheme does. The application palette follows on the next
// turn of the event loop, so that what the desktop style draws (the file dialog, menus)
// matches.
class AppearanceBinder : public QObject {
    Q_OBJECT
public:
    explicit AppearanceBinder(AppModel& model, QObject* parent = nullptr);

    // Gives `root` the scheme's palette now and on every change.
    void bind(QWidget* root);
    // Calls `follower` with the scheme now and on every change (the toast).
    void follow(std::function<void(bool dark)> follower);

    bool dark() const { return m_dark; }
    // Whether the application palette is one of ours rather than the desktop's.
    bool paletteOverridden() const { return m_ownPalette; }

private:
    void onChanged();
    void syncPalette();
    void queuePalette();
    void restoreDesktopPalette();

    AppModel& m_model;
    QList<QPointer<QWidget>> m_roots;
    std::vector<std::function<void(bool)>> m_followers;
    bool m_dark;
    Appearance m_appearance;
    bool m_ownPalette = false;
    bool m_paletteQueued = false;
};
