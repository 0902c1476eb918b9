#pragma once

#include "store/model/ClipDictionary.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The stored form of a clip data dictionary: a keyed archive whose root is
// the dictionary itself (type identifiers to data), or a null root when a
// clip was made without one. The same bytes are a clip's stored value, the
// "dataDictionary" of a clip file and the sync record's asset.
namespace ClipArchive {

QByteArray archive(const std::optional<ClipDictionary>& dictionary);
QByteArray archive(const ClipDictionary& dictionary);

struct Decoded {
    std::optional<ClipDictionary> dictionary; // none for a null root or a damaged archive
    QString error;                            // set when the archive is damaged
    bool damaged() const { return !error.isEmpty(); }
};
Decoded unarchive(const QByteArray& archive);

} // namespace ClipArchive
