#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/CloudRecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How a record is stored: its fields (all but the assets' bytes) as one CBOR
// map, its assets' bytes apart, and the records its delete-self references
// point at. encode() checks the record's shape and sizes and reads its asset
// files; decode() accepts only what encode() writes.
class CloudRecordCodec {
public:
    // Largest asset file, and largest total of a record's other fields.
    static constexpr qint64 maxAssetBytes = 256LL * 1024 * 1024;
    static constexpr qint64 maxFieldBytes = 16LL * 1024 * 1024;

    struct Encoded {
        QByteArray fields;
        QList<std::pair<QString, QByteArray>> assets;
        QStringList deleteSelfTargets;
    };

    // The stored form, or the item's error: "invalid arguments" for a bad
    // name, type or reference, "asset file not found" for a missing asset
    // file, "limit exceeded" for a record or asset that is too large.
    static std::optional<Encoded> encode(const CloudRecord& record, CloudError* error);

    // The record back from its stored form; the asset bytes by field name
    // become private asset files. Nothing, with the reason, when the stored
    // form is not one encode() writes.
    static std::optional<CloudRecord> decode(const QString& recordType, const CloudRecordID& id,
                                             const QByteArray& fields,
                                             const QHash<QString, QByteArray>& assets,
                                             QString* error);

    // Whether a record type or field name is acceptable: a letter, then up
    // to 254 letters, digits and underscores.
    static bool isValidKey(const QString& key);
    // A record or zone name: 1 to 255 bytes of UTF-8, no control characters,
    // not starting with an underscore (those are the server's).
    static bool isValidName(const QString& name);
};
