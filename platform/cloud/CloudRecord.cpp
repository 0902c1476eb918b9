/*
 * Implements records as handles on a shared data block. Const methods read the block in place,
 * while setters reach it through the non-const pointer, which first copies a block that other
 * records share. The copy operations and destructor are defined here because they need the
 * complete data class.
 */
#include "platform/cloud/CloudRecord.h"

class CloudRecordData : public QSharedData {
public:
    QString recordType;
    CloudRecordID recordID;
    QMap<QString, CloudValue> values;
    QString changeTag;
    QDateTime created;
    QDateTime modified;
};

// Even a null record gets a block, so the accessors use d without a check.
CloudRecord::CloudRecord() : d(new CloudRecordData) {}

CloudRecord::CloudRecord(const QString& recordType, const CloudRecordID& recordID)
    : d(new CloudRecordData)
{
    d->recordType = recordType;
    d->recordID = recordID;
}

// No move operations are declared, so moving a record copies it and the source keeps its block.
CloudRecord::CloudRecord(const CloudRecord&) = default;
CloudRecord& CloudRecord::operator=(const CloudRecord&) = default;
CloudRecord::~CloudRecord() = default;

bool CloudRecord::isNull() const
{
    // Both parts must be empty: a record with a type but no name is not null.
    return d->recordType.isEmpty() && d->recordID.isNull();
}

QString CloudRecord::recordType() const
{
    return d->recordType;
}

CloudRecordID CloudRecord::recordID() const
{
    return d->recordID;
}

CloudValue CloudRecord::value(const QString& key) const
{
    return d->values.value(key);
}

void CloudRecord::setValue(const QString& key, const CloudValue& value)
{
    // Keeps null values out of the map, so contains() and allKeys() report only fields that were
    // given a value.
    if (value.isNull())
        d->values.remove(key);
    else
        d->values.insert(key, value);
}

void CloudRecord::removeValue(const QString& key)
{
    d->values.remove(key);
}

bool CloudRecord::contains(const QString& key) const
{
    return d->values.contains(key);
}

QStringList CloudRecord::allKeys() const
{
    // QMap keeps its keys sorted, so they come in ascending order, not in the order they were set.
    return d->values.keys();
}

QMap<QString, CloudValue> CloudRecord::values() const
{
    return d->values;
}

QString CloudRecord::recordChangeTag() const
{
    return d->changeTag;
}

QDateTime CloudRecord::creationDate() const
{
    return d->created;
}

QDateTime CloudRecord::modificationDate() const
{
    return d->modified;
}

void CloudRecord::setServerFields(const QString& changeTag, const QDateTime& created,
                                  const QDateTime& modified)
{
    d->changeTag = changeTag;
    d->created = created;
    d->modified = modified;
}

bool operator==(const CloudRecord& a, const CloudRecord& b)
{
    // The change tag and dates count too, so a stored version differs from a local record with the
    // same fields but no tag.
    return a.d->recordType == b.d->recordType && a.d->recordID == b.d->recordID &&
           a.d->values == b.d->values && a.d->changeTag == b.d->changeTag &&
           a.d->created == b.d->created && a.d->modified == b.d->modified;
}
