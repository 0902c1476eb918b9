#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class AppFolders;

// Files handed to other programs (the image and text of "Open With", a user
// script for its interpreter). Each file gets a unique name in the private
// temporary folder, so two uses never overwrite each other and nobody else
// can read or replace them. The files live until the program quits; files
// left behind by an earlier run are removed at start-up (removeAll()).
//
// Every writer returns the new file's path, or an empty string after one
// console line when the file could not be written completely.
class TemporaryFiles {
public:
    explicit TemporaryFiles(const AppFolders& folders);
    ~TemporaryFiles();

    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;

    // The image as PNG; without an image, the application's icon.
    QString writeTempImageFile(const std::optional<QImage>& image = std::nullopt);
    // The text as UTF-8.
    QString writeTempTextFile(const QString& text);
    // SVG markup as UTF-8, in a file named ".svg".
    QString writeTempSvgFile(const QString& svg);
    // The script as UTF-8, in a hidden file whose extension tells its
    // interpreter ("py", "sh").
    QString writeTempScriptFile(const QString& source, const QString& extension);

    // Removes one file written here (a use is over).
    void remove(const QString& path);
    // Removes everything in the private folder: at start-up (what an earlier
    // run left) and when the program quits.
    void removeAll();

    QStringList writtenFiles() const { return m_written; }

private:
    QString writeFile(const QString& nameTemplate, const QByteArray& contents);

    const AppFolders& m_folders;
    QStringList m_written;
};
