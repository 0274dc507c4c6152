// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellViews.h"
#include "AppearanceBinder.h"
#include "AppModel.h"
#include "Desktop.h"
#include "FolderDialogChooser.h"
#include "NotificationToast.h"
#include "PanelView.h"
#include "SettingsView.h"
// Toast.h keeps a QPointer to its view, which needs the whole class.
#include "Toast.h"
#include "ToastView.h"

ShellViews::ShellViews(AppModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_appearance(std::make_unique<AppearanceBinder>(model))
    , m_chooser(std::make_unique<FolderDialogChooser>()) {
    m_appearance->follow([](bool dark) { Toast::shared().setDark(dark); });
    // Where the toast's window cannot be placed (a Wayland client), it would land wherever the
    // compositor puts windows: the desktop's notifications show it instead, the window only
    // where the desktop has none.
    if (Desktop::canPlaceWindows()) {
        m_model.setToastPresenter(&Toast::shared());
    } else {
        m_notifications = std::make_unique<NotificationToast>(&Toast::shared());
        m_model.setToastPresenter(m_notifications.get());
    }
    m_model.setFolderChooser(m_chooser.get());
}

ShellViews::~ShellViews() {
    // Members are destroyed after this body, so the model lets go of the chooser before it is
    // deleted.
    m_model.setToastPresenter(nullptr);
    m_model.setFolderChooser(nullptr);
}

QWidget* ShellViews::panel(bool keepListOpen) {
    auto* view = new PanelView(m_model, keepListOpen);
    connect(view, &PanelView::settingsRequested, this, &ShellViews::settingsRequested);
    m_appearance->bind(view);
    return view;
}

QWidget* ShellViews::settings() {
    auto* view = new SettingsView(m_model);
    connect(view, &SettingsView::aboutRequested, this, &ShellViews::aboutRequested);
    m_appearance->bind(view);
    return view;
}

void ShellViews::setDialogParent(QWidget* window) {
    m_chooser->setParentWindow(window);
}

void ShellViews::bindScheme(QWidget* window) {
    m_appearance->bind(window);
}

void ShellViews::showSampleToast() {
    Toast::shared().show(QStringLiteral("Desktop cleaned"),
                         QStringLiteral("9 items moved to 2026 December 03"), QStringLiteral("sparkles"), 12);
}
