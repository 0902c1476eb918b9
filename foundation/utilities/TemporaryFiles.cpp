/*
 * Writes contents into uniquely named files in one private folder and keeps a list of their paths.
 * The public writers turn an image, text, SVG or script into bytes and a name template;
 * writeFile() does the rest and adds a path to m_written only after a complete write. remove()
 * works from that list, while removeAll() works from the folder itself and so also reaches files
 * the list does not know.
 */
#include "foundation/utilities/TemporaryFiles.h"

#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/ImageHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

TemporaryFiles::TemporaryFiles(const AppFolders& folders) : m_folders(folders) {}

TemporaryFiles::~TemporaryFiles() = default;

QString TemporaryFiles::writeFile(const QString& nameTemplate, const QByteArray& contents)
{
    const QString folder = m_folders.privateTemporaryFolder();
    if (folder.isEmpty())
        return QString();
    QTemporaryFile file(QDir(folder).filePath(nameTemplate));
    // The file must outlast this object, whose destructor would otherwise delete it on return.
    file.setAutoRemove(false);
    if (!file.open()) {
        qWarning("Cannot create a temporary file in %s: %s", qPrintable(folder),
                 qPrintable(file.errorString()));
        return QString();
    }
    const QString path = file.fileName();
    // Writing is buffered, so a full disk may show up only at the flush.
    const bool written = file.write(contents) == contents.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        QFile::remove(path);
        return QString();
    }
    m_written.append(path);
    return path;
}

QString TemporaryFiles::writeTempImageFile(const std::optional<QImage>& image)
{
    // Only a missing image falls back to the icon; one that is present but null ends in the
    // warning below.
    const QImage picture = image ? *image : applicationIconImage();
    if (picture.isNull()) {
        qWarning("Cannot write the temporary image: there is no image");
        return QString();
    }
    const QByteArray png = pngData(picture);
    if (png.isEmpty()) {
        qWarning("Cannot write the temporary image: it has no PNG form");
        return QString();
    }
    return writeFile(QStringLiteral("tessarinetempimage-XXXXXX.png"), png);
}

QString TemporaryFiles::writeTempTextFile(const QString& text)
{
    return writeFile(QStringLiteral("tessarinetemptext-XXXXXX.txt"), text.toUtf8());
}

QString TemporaryFiles::writeTempSvgFile(const QString& svg)
{
    return writeFile(QStringLiteral("tessarinetempsvg-XXXXXX.svg"), svg.toUtf8());
}

QString TemporaryFiles::writeTempScriptFile(const QString& source, const QString& extension)
{
    QString suffix = extension;
    // Without slashes the extension cannot lead into another folder. "py" gives
    // ".tessarine-script-XXXXXX.py", and an empty extension leaves no dot behind.
    suffix.remove(u'/');
    const QString name =
        QStringLiteral(".tessarine-script-XXXXXX") + (suffix.isEmpty() ? QString() : u'.' + suffix);
    return writeFile(name, source.toUtf8());
}

void TemporaryFiles::remove(const QString& path)
{
    if (!m_written.contains(path))
        return;
    QFile::remove(path);
    // The path leaves the list even if the deletion failed; removeAll() can still find the file in
    // the folder.
    m_written.removeAll(path);
}

void TemporaryFiles::removeAll()
{
    const QString folder = m_folders.privateTemporaryFolder();
    if (!folder.isEmpty()) {
        QDir dir(folder);
        // Hidden is needed because the names of script files start with a dot.
        const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            // Links are removed themselves, never followed.
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }
    m_written.clear();
}
