/*
 * Runs a modal dialog that picks one existing file, or a folder whose name was typed, and returns
 * its path, or a null string when cancelled.
 */
#include "app/status/ShareItemChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

ShareItemChooser::ShareItemChooser(const QString& folder, QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Share File"), folder)
{
    setObjectName(QStringLiteral("ShareItemChooser"));
    // Needed by accept(), which looks up the name field as a child widget; a native dialog would
    // offer none to read.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, QStringLiteral("Share"));
}

QString ShareItemChooser::choose(const QString& folder, QWidget* parent)
{
    ShareItemChooser chooser(folder, parent);
    if (chooser.exec() != QDialog::Accepted)
        return QString();
    return chooser.chosenPath();
}

void ShareItemChooser::accept()
{
    // Only a typed name may choose a folder; a folder picked in the list is
    // opened, as in every open dialog.
    const auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = nameField ? nameField->text().trimmed() : QString();
    if (!typed.isEmpty()) {
        const QFileInfo item(QDir(directory()).filePath(QDir::fromNativeSeparators(typed)));
        if (item.isDir()) {
            m_chosen = item.absoluteFilePath();
            // Skips QFileDialog::accept(), which in ExistingFile mode would enter the folder and
            // keep the dialog open.
            QDialog::accept();
            return;
        }
    }
    QFileDialog::accept();
    if (result() == QDialog::Accepted)
        m_chosen = selectedFiles().value(0);
}
