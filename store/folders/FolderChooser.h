#pragma once

#include <QString>

// The folder panels of the backup commands (an open panel for folders).
struct FolderPanelOptions {
    QString prompt;       // the accept button ("Export", "Import"); empty: the default
    QString proposedName; // a new folder's proposed name ("TessarineBackup")
    QString startFolder;  // where the panel opens; empty: the default
    bool canCreateFolders = true;
};

class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // The chosen folder's path; empty when the user cancelled.
    virtual QString chooseFolder(const FolderPanelOptions& options) = 0;
};
