// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppearanceBinder.h"

#include "AppModel.h"
#include "SchemePalette.h"

#include <QApplication>

// Carries the model's scheme to the bound roots and followers at once, and to the application
// palette through a queued call. Both of the model's signals lead to `onChanged`, which compares
// them with the remembered state and passes on only what differs. The application palette is
// replaced only where its lightness disagrees with the scheme, and the model is told the desktop's
// lightness for as long as the replacement lasts.
AppearanceBinder::AppearanceBinder(AppModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_dark(model.darkScheme())
    , m_appearance(model.settings().appearance()) {
    connect(&model, &AppModel::darkSchemeChanged, this, &AppearanceBinder::onChanged);
    connect(&model.settings(), &Settings::appearanceChanged, this, &AppearanceBinder::onChanged);
    syncPalette();
}

void AppearanceBinder::bind(QWidget* root) {
    if (!root)
        return;
    m_roots.append(root);
    root->setPalette(SchemePalette::make(m_dark));
}

void AppearanceBinder::follow(std::function<void(bool)> follower) {
    follower(m_dark);
    m_followers.push_back(std::move(follower));
}

void AppearanceBinder::onChanged() {
    const Appearance appearance = m_model.settings().appearance();
    if (appearance != m_appearance) {
        m_appearance = appearance;
        // Following the desktop, the model may read the desktop's palette right after this
        // announcement: it must find the desktop's, not ours.
        if (appearance == Appearance::system && m_ownPalette)
            restoreDesktopPalette();
        // Needed even if the scheme stays the same, as the new appearance may call for a different
        // application palette.
        queuePalette();
    }
    const bool dark = m_model.darkScheme();
    if (dark == m_dark)
        return;
    m_dark = dark;
    // A root destroyed since it was bound has become null in its `QPointer`.
    m_roots.removeAll(nullptr);
    const QPalette palette = SchemePalette::make(dark);
    for (const QPointer<QWidget>& root : std::as_const(m_roots))
        root->setPalette(palette);
    for (const auto& follower : m_followers)
        follower(dark);
    queuePalette();
}

void AppearanceBinder::queuePalette() {
    if (m_paletteQueued)
        return;
    // Two requests in one turn of the event loop lead to a single sync.
    m_paletteQueued = true;
    QMetaObject::invokeMethod(this, &AppearanceBinder::syncPalette, Qt::QueuedConnection);
}

void AppearanceBinder::syncPalette() {
    m_paletteQueued = false;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Asked of the model afresh, as the scheme may have changed since the call was queued.
    const bool dark = m_model.darkScheme();
    if (m_ownPalette) {
        if (SchemePalette::isDark(QApplication::palette()) == dark)
            return;
        restoreDesktopPalette();
    }
    // The desktop's own palette wherever it already has the right lightness.
    const bool desktopDark = SchemePalette::isDark(QApplication::palette());
    if (desktopDark != dark) {
        // Measured before the override goes in, after which the application palette no longer
        // tells the desktop's lightness.
        m_model.setDesktopPaletteDark(desktopDark);
        QApplication::setPalette(SchemePalette::make(dark));
        m_ownPalette = true;
    }
}

void AppearanceBinder::restoreDesktopPalette() {
    QApplication::setPalette(QPalette());
    m_ownPalette = false;
    m_model.setDesktopPaletteDark(std::nullopt);
}
