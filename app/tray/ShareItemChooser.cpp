#include "app/tray/ShareItemChooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The folder the dialog opens in: the one asked for, else the nearest folder
// above it that exists (the dialog would take a missing folder's name for a
// file name to type), else the home folder.
QString existingFolder(const QString& folder)
{
    QString candidate = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    while (!candidate.isEmpty()) {
        if (QFileInfo(candidate).isDir())
            return candidate;
        const QString parent = QFileInfo(candidate).absolutePath();
        if (parent == candidate)
            break;
        candidate = parent;
    }
    return QDir::homePath();
}

} // namespace

ShareItemChooser::ShareItemChooser(const QString& folder, QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Share File"), existingFolder(folder))
{
    setObjectName(QStringLiteral("ShareItemChooser"));
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, QStringLiteral("Share"));
    // The dialog names its button "Open" while the typed name is a folder;
    // Share is what pressing it does then.
    auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (nameField && buttons)
        connect(nameField, &QLineEdit::textChanged, this, [this, buttons](const QString& typed) {
            QPushButton* share = buttons->button(QDialogButtonBox::Open);
            if (share && !typed.trimmed().isEmpty() &&
                QFileInfo(QDir(directory()).filePath(typed.trimmed())).isDir())
                share->setText(QStringLiteral("Share"));
        });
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
            QDialog::accept();
            return;
        }
    }
    QFileDialog::accept();
    if (result() == QDialog::Accepted)
        m_chosen = selectedFiles().value(0);
}
