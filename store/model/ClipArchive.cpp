/*
 * Converts a clip's dictionary to keyed archive bytes and back. A missing dictionary is written as
 * a null archive, which reads back with neither a dictionary nor an error.
 */
#include "store/model/ClipArchive.h"

#include "platform/plist/KeyedArchive.h"

namespace ClipArchive {

QByteArray archive(const std::optional<ClipDictionary>& dictionary)
{
    return dictionary ? archive(*dictionary) : KeyedArchive::archiveNull();
}

QByteArray archive(const ClipDictionary& dictionary)
{
    return KeyedArchive::archiveDictionary(dictionary);
}

Decoded unarchive(const QByteArray& archive)
{
    Decoded decoded;
    const KeyedArchive::Result result = KeyedArchive::unarchiveDictionary(archive);
    // damaged() looks only for a non-empty error, so a failure without a message must be given one
    // or it would pass for a null root.
    if (!result.ok())
        decoded.error =
            result.error.isEmpty() ? QStringLiteral("not a keyed archive") : result.error;
    else if (!result.isNull())
        decoded.dictionary = result.dictionary;
    return decoded;
}

} // namespace ClipArchive
