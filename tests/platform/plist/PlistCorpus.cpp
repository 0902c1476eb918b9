/*
 * Reads the corpus folder and its subfolders into memory; a file that can't be opened stays in the
 * list without bytes, so that tests can fail by name.
 */
#include "PlistCorpus.h"

#include <QDirIterator>
#include <QFile>

std::vector<PlistCorpusFile> plistCorpusFiles()
{
    std::vector<PlistCorpusFile> found;
    QDirIterator files(QStringLiteral(TESSARINE_PLIST_CORPUS), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        PlistCorpusFile entry{files.next(), std::nullopt};
        QFile file(entry.name);
        if (file.open(QIODevice::ReadOnly))
            entry.bytes = file.readAll();
        found.push_back(std::move(entry));
    }
    return found;
}
