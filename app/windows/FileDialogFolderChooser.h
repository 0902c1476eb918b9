#pragma once

#include "store/folders/FolderChooser.h"

#include <QPointer>

class QWidget;

// The folder panel of the desktop: a modal file dialog for folders.
class FileDialogFolderChooser : public FolderChooser {
public:
    explicit FileDialogFolderChooser(QWidget* parent = nullptr);
    QString chooseFolder(const FolderPanelOptions& options) override;

private:
    QPointer<QWidget> m_parent;
};
