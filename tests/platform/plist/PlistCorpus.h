#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The saved findings and the minimised corpora of both property-list fuzz
// targets (corpus/, all folders), each with its bytes (none when the file
// can't be read).
struct PlistCorpusFile {
    QString name;
    std::optional<QByteArray> bytes;
};
std::vector<PlistCorpusFile> plistCorpusFiles();
