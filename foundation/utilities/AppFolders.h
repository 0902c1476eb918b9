#pragma once

#include <QString>

// The folders the program writes to, all built as file paths:
//  - its data folder ($XDG_DATA_HOME/Tessarine), the "Application Support"
//    folder of the program;
//  - the local folder that stands for the iCloud Drive container (may be
//    absent: no container);
//  - a private temporary folder (mode 0700) under $XDG_RUNTIME_DIR, else under
//    the system's temporary folder, for files handed to other programs.
class AppFolders {
public:
    struct Roots {
        QString dataHome;   // $XDG_DATA_HOME
        QString runtimeDir; // $XDG_RUNTIME_DIR; may be empty
        QString tempDir;    // the system's temporary folder
        // The local folder of the shared-drive container; empty: none.
        QString driveContainer;
    };

    explicit AppFolders(Roots roots);
    // The folders of this user's session (QStandardPaths and the environment).
    static Roots standardRoots(const QString& driveContainer = QString());

    // The program's own data folder, created with its parents when missing;
    // an empty path (after one console line) when it cannot be created.
    QString appSupportFolder() const;

    // Makes sure the "Documents" folder of the drive container exists. True
    // when it exists or was created, and when there is no container at all;
    // false, after printing "Error in creating doc", when creating it failed.
    bool cloudDocumentsFolder() const;
    // The "Documents" folder of the container; empty without a container.
    QString driveDocumentsFolder() const;

    // The private temporary folder, created mode 0700 when missing. Refused
    // (empty, one console line) when the path exists but is not a directory
    // owned by this user, or is a symbolic link.
    QString privateTemporaryFolder() const;

    const Roots& roots() const { return m_roots; }

    static constexpr const char* kFolderName = "Tessarine";

private:
    Roots m_roots;
};
