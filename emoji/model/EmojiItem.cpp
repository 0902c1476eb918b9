/*
 * Converts the frequently used items to and from a keyed archive. Both directions use the same
 * shape, which fixes the class name and the field order.
 */
#include "emoji/model/EmojiItem.h"

#include "platform/plist/KeyedRecordArchive.h"

namespace {

const KeyedRecordArchive::Shape& itemShape()
{
    // A record carries its values by position, so this order must match the one used when
    // archiving and the at(0), at(1) and at(2) when reading back.
    static const KeyedRecordArchive::Shape shape{
        QStringLiteral("EmojiItem"),
        {QStringLiteral("string"), QStringLiteral("metadata"), QStringLiteral("category")}};
    return shape;
}

} // namespace

QByteArray archiveEmojiItems(const QList<EmojiItem>& items)
{
    QList<KeyedRecordArchive::Record> records;
    records.reserve(items.size());
    for (const EmojiItem& item : items)
        records.append({item.string, item.metadata, item.category});
    return KeyedRecordArchive::archive(itemShape(), records);
}

std::optional<QList<EmojiItem>> unarchiveEmojiItems(const QByteArray& data, QString* why)
{
    const KeyedRecordArchive::Result result = KeyedRecordArchive::unarchive(data, itemShape());
    // One failure rejects the whole list; no partial result is returned.
    if (!result.records) {
        if (why)
            *why = result.error;
        return std::nullopt;
    }
    QList<EmojiItem> items;
    items.reserve(result.records->size());
    for (const KeyedRecordArchive::Record& record : *result.records)
        items.append({record.at(0), record.at(1), record.at(2)});
    return items;
}
