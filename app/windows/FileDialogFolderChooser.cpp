/*
 * Asks the user for a folder in a modal file dialog set up from the caller's options, and returns
 * its path, or an empty string when the dialog is cancelled.
 */
#include "app/windows/FileDialogFolderChooser.h"

#include <QFileDialog>
#include <QStandardPaths>

FileDialogFolderChooser::FileDialogFolderChooser(QWidget* parent) : m_parent(parent) {}

QString FileDialogFolderChooser::chooseFolder(const FolderPanelOptions& options)
{
    QFileDialog dialog(m_parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // ReadOnly is what keeps the user from creating folders in the dialog.
    dialog.setOption(QFileDialog::ReadOnly, !options.canCreateFolders);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!options.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, options.prompt);
    dialog.setDirectory(options.startFolder.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                            : options.startFolder);
    // Comes after setDirectory(), since a bare name is looked up in the dialog's current
    // directory.
    if (!options.proposedName.isEmpty())
        dialog.selectFile(options.proposedName);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
