// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FolderChooser.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QFileDialog;

// Asks for a folder with the desktop's file dialog: folders only, new folders allowed.
class FolderDialogChooser final : public FolderChooser {
public:
    // Shows the dialog and returns its result code. Tests give one that answers at once.
    using Runner = std::function<int(QFileDialog&)>;

    explicit FolderDialogChooser(Runner run = {});

    std::optional<QString> chooseFolder(const QString& startFolder, const QString& message,
                                        const QString& confirmButton) override;

    // The dialog's owner window (the settings window), so it opens over it.
    void setParentWindow(QWidget* parent) { m_parent = parent; }

    // The dialog as it will be shown.
    static std::unique_ptr<QFileDialog> makeDialog(const QString& startFolder, const QString& message,
                                                   const QString& confirmButton, QWidget* parent = nullptr);

private:
    Runner m_run;
    QPointer<QWidget> m_parent;
};
