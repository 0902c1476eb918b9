#pragma once

#include <QSet>
#include <QString>

// Gives each clip set of one backup its own folder name: a single path
// component that stays inside the backup folder and is valid on the file
// systems a backup is commonly copied to (including FAT and NTFS sticks and
// case-insensitive disks).
//
// An ordinary name ("History", "Work 2024") is used unchanged. Separators,
// control characters and the characters those file systems refuse become
// "_"; a name that is empty, begins with a dot or would be taken for a clip
// file ("Clip3") gets a leading "_"; a trailing dot or blank becomes "_";
// a very long name is shortened. Names that would still meet on a disk that
// ignores letter case or Unicode normalisation get " (2)", " (3)", ... in
// the order they are asked for. The set's real name is kept in its files.
class ClipSetFolderNames {
public:
    // The folder for the next clip set of that name.
    QString folderFor(const QString& clipSetName);

    // The safe component of one name, without the uniqueness suffix.
    static QString safeComponent(const QString& clipSetName);

    // Longest folder name in UTF-8 bytes: its clip-set file adds ".qzn" and
    // a suffix may add up to 12 more, within the 255 bytes of a file name.
    static constexpr int kMaxComponentBytes = 200;

private:
    static QString collisionKey(const QString& folderName);

    QSet<QString> m_taken;
};
