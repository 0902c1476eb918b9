#pragma once

#include <QString>

class DesktopApplications;

// Shows a file in the desktop's file manager with the file selected
// (org.freedesktop.FileManager1.ShowItems on the session bus); where no file
// manager answers, opens the file's folder. A file that isn't there shows
// nothing (one console line). Returns at once; the answer of the bus is
// handled when it comes.
void revealFileInFileManager(const QString& path, DesktopApplications& desktopApps);
