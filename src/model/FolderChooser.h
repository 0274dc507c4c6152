// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// Asks the user for a folder. The views provide the dialog; tests provide answers.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;

    // The chosen folder, or nothing when the user cancelled.
    virtual std::optional<QString> chooseFolder(const QString& startFolder, const QString& message,
                                                const QString& confirmButton) = 0;
};
