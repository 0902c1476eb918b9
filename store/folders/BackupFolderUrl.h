#pragma once

#include <QString>

// The file URL string of a folder, as the "BackupDirPath" setting keeps it
// ("file:///home/u/Backups/", ending in a slash).
QString folderUrlString(const QString& folderPath);
