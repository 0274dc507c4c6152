// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

class AppModel;
class AppearanceBinder;
class FolderDialogChooser;
class NotificationToast;
class QWidget;

// Where the shell gets its views. Ties the model's presenters (the toast, the folder
// chooser) to them while it lives, and keeps every view and the toast in the model's
// colour scheme. What the views ask of the shell comes out of here as signals.
class ShellViews : public QObject {
    Q_OBJECT
public:
    explicit ShellViews(AppModel& model, QObject* parent = nullptr);
    ~ShellViews() override;

    // A new panel view; `keepListOpen`: its keep list starts open (a preview option).
    QWidget* panel(bool keepListOpen = false);
    // A new settings view; folder dialogs open over `window` once it holds the view.
    QWidget* settings();
    void setDialogParent(QWidget* window);
    // Keeps a window of the shell's own (the about box) in the model's colour scheme.
    void bindScheme(QWidget* window);

    // The toast a preview start shows.
    static void showSampleToast();

Q_SIGNALS:
    void settingsRequested();
    void aboutRequested();

private:
    AppModel& m_model;
    std::unique_ptr<AppearanceBinder> m_appearance;
    std::unique_ptr<FolderDialogChooser> m_chooser;
    std::unique_ptr<NotificationToast> m_notifications;
};
