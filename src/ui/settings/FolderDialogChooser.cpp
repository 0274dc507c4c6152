// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderDialogChooser.h"

#include <QFileDialog>
#include <QTimer>

namespace {

// Asks for a folder in a modal file dialog and gives back its path, or nothing when the user
// cancels. chooseFolder() builds a fresh dialog with makeDialog(), hands it to the stored runner,
// and reads the selection once the runner returns. runModal() is the runner used when the
// constructor is given none.
int runModal(QFileDialog& dialog) {
    // The program has no window in front while it sits in the tray: bring the dialog there.
    dialog.setWindowModality(Qt::ApplicationModal);
    // exec() blocks, so the raise is queued before it and runs once the dialog's event loop turns.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });
    return dialog.exec();
}

} // namespace

// Calling an empty std::function throws, so an empty runner is replaced here and chooseFolder()
// need not check.
FolderDialogChooser::FolderDialogChooser(Runner run)
    : m_run(run ? std::move(run) : Runner(&runModal)) {}

std::unique_ptr<QFileDialog> FolderDialogChooser::makeDialog(const QString& startFolder,
                                                             const QString& message,
                                                             const QString& confirmButton, QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent, message, startFolder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setOption(QFileDialog::ReadOnly, false); // the "New Folder" button
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, confirmButton);
    dialog->setDirectory(startFolder);
    return dialog;
}

std::optional<QString> FolderDialogChooser::chooseFolder(const QString& startFolder, const QString& message,
                                                         const QString& confirmButton) {
    // m_parent reads as null once the owner window is destroyed; the dialog then opens without an
    // owner.
    const std::unique_ptr<QFileDialog> dialog = makeDialog(startFolder, message, confirmButton, m_parent);
    if (m_run(*dialog) != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    // An accepted dialog with nothing selected counts as cancelled, so a returned path is never
    // empty.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}
