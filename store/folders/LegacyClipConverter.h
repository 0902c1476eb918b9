#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The previous generation's clip records: property-list dictionaries whose
// keys are pasteboard type names (older names such as "NSStringPboardType"
// or "NeXT TIFF v4.0 pasteboard type" as well as current identifiers) with
// the bytes of each representation, plus "TessarineClipCreator",
// "TessarineClipTime" and three keys that are dropped.
namespace LegacyClipConverter {

// The type identifier a record's key stands for: the kept identifiers as
// they are, the older names through a fixed table; empty for a type the
// conversion does not keep.
QString typeIdentifier(const QString& recordKey);

// The identifiers a converted clip keeps.
const QStringList& keptTypes();

// Longest clip text, in characters as users count them.
inline constexpr int kMaxClipTextCharacters = 2001;

// Converts one record into a clip dictionary of the import format, in
// memory (no clipboard is involved): "appName", "creationDate", "clipText",
// "hashKey", "osType", "title", "tags", "dataDictionary", "isSystemClip",
// "category". Nothing when the record holds no image, text or URL (the
// reason goes to dropReason).
std::optional<QVariantMap> convertLegacyClip(const QVariantMap& record, const QDateTime& now,
                                             QString* dropReason = nullptr);

} // namespace LegacyClipConverter
