// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class AppModel;
class AppearanceBinder;
class FolderDialogChooser;
class NotificationToast;
class QWidget;

// Where the shell gets its views. Ties the model's presenters (the toast, the folder
// chooser) to them while it lives, and keeps every view and the toast in the model's
// colour scheme.
class ShellViews {
public:
    explicit ShellViews(AppModel& model);
    ~ShellViews();
    ShellViews(const ShellViews&) = delete;
    ShellViews& operator=(const ShellViews&) = delete;

    // A new panel view.
    QWidget* panel();
    // A new settings view; folder dialogs open over `window` once it holds the view.
    QWidget* settings();
    void setDialogParent(QWidget* window);
    // Keeps a window of the shell's own (the about box) in the model's colour scheme.
    void bindScheme(QWidget* window);

    // The toast a preview start shows.
    static void showSampleToast();

private:
    AppModel& m_model;
    std::unique_ptr<AppearanceBinder> m_appearance;
    std::unique_ptr<FolderDialogChooser> m_chooser;
    std::unique_ptr<NotificationToast> m_notifications;
};
