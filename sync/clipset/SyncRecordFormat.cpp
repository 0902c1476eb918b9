/*
 * Translates clip sets and clips between the local store and cloud records, field by field.
 * Writing goes mostly through three helpers that remove a field instead of sending an empty value,
 * so a record filled again loses what its row no longer holds. Reading first checks the required
 * fields and gives up with a reason, then lets optional ones fall back to empty values. Both
 * directions repeat the same key strings, so a key changed on one side has to change on the other.
 */
#include "sync/clipset/SyncRecordFormat.h"

#include "platform/cloud/CloudAsset.h"
#include "platform/cloud/CloudReference.h"
#include "store/model/Clip.h"
#include "store/model/ClipSet.h"

#include <QUuid>

namespace SyncRecordFormat {

namespace {

void setString(CloudRecord& record, const QString& key, const QString& value)
{
    if (value.isEmpty())
        record.removeValue(key);
    else
        record.setValue(key, CloudValue(value));
}

void setDate(CloudRecord& record, const QString& key, const QDateTime& value)
{
    if (value.isValid())
        record.setValue(key, CloudValue(value));
    else
        record.removeValue(key);
}

void setNumber(CloudRecord& record, const QString& key, const std::optional<qint64>& value)
{
    // Absence is decided by the optional, not by the number, so a value of 0 is stored.
    if (value)
        record.setValue(key, CloudValue(*value));
    else
        record.removeValue(key);
}

// Optional string fields: absent or of another type read as empty.
QString stringOf(const CloudRecord& record, const QString& key)
{
    return record.value(key).string().value_or(QString());
}

QDateTime dateOf(const CloudRecord& record, const QString& key)
{
    return record.value(key).date().value_or(QDateTime());
}

QString describe(const CloudRecord& record, const QString& what)
{
    // All three texts go in with one arg call, so a %1 inside a record name is not taken for a
    // placeholder. Type Clip and name A1 give, for example: Clip record A1: no "hashKey" number.
    return QStringLiteral("%1 record %2: %3")
        .arg(record.recordType(), record.recordID().recordName(), what);
}

} // namespace

QString newRecordName()
{
    // toString gives lower-case digits, hence toUpper; without the braces, 32 hex digits and 4
    // hyphens remain.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void fillClipSet(CloudRecord& record, const ClipSet& clipSet)
{
    setString(record, QStringLiteral("name"), clipSet.name);
    setDate(record, QStringLiteral("createdDate"), clipSet.createdDate);
    setDate(record, QStringLiteral("updatedDate"), clipSet.updatedDate);
}

void fillClip(CloudRecord& record, const Clip& clip)
{
    setString(record, QStringLiteral("appName"), clip.appName);
    setString(record, QStringLiteral("appURL"), clip.appURL);
    setString(record, QStringLiteral("category"), clip.category);
    setString(record, QStringLiteral("clipText"), clip.clipText);
    setDate(record, QStringLiteral("createdDate"), clip.createdDate);
    const QByteArray data = clip.hasDataDictionary() ? clip.dataDictionary() : QByteArray();
    // The test is for null, not for empty: a dictionary of zero bytes that is not null still goes
    // out as an asset.
    if (data.isNull())
        record.removeValue(QStringLiteral("dataDictionaryAsset"));
    else
        record.setValue(QStringLiteral("dataDictionaryAsset"), CloudAsset::withBytes(data));
    setNumber(record, QStringLiteral("hashKey"), clip.hashKey);
    record.setValue(QString(systemClipField), CloudValue(clip.isSystemClip));
    setNumber(record, QStringLiteral("osType"), clip.osType);
    setString(record, QStringLiteral("tags"), clip.tags);
    setString(record, QStringLiteral("title"), clip.title);
    setDate(record, QStringLiteral("updatedDate"), clip.updatedDate);
    setString(record, QStringLiteral("triggerTitle"), clip.triggerTitle);
    setString(record, QStringLiteral("trigger"), clip.trigger);
    record.setValue(QStringLiteral("triggerStatus"), CloudValue(clip.triggerStatus));
    record.setValue(QStringLiteral("triggerFormat"), CloudValue(clip.triggerFormat));
    record.setValue(QStringLiteral("triggerSpace"), CloudValue(clip.triggerSpace));
}

void setParent(CloudRecord& record, const CloudRecordID& clipSetRecordID)
{
    // fillClip doesn't touch this field, so a new clip record needs this call as well; without it
    // parentID finds no reference and returns a null ID.
    record.setValue(QStringLiteral("clipset"),
                    CloudReference(clipSetRecordID, CloudReference::Action::DeleteSelf));
}

std::optional<RemoteClipSet> readClipSet(const CloudRecord& record, QString* problem)
{
    const std::optional<QDateTime> created = record.value(QStringLiteral("createdDate")).date();
    const std::optional<QString> name = record.value(QStringLiteral("name")).string();
    // Both tests are needed: the optional is empty for a missing field or another type, while a
    // date that is there can still be invalid. The problem pointer is written unchecked here, so
    // it must not be null.
    if (!created || !created->isValid()) {
        *problem = describe(record, QStringLiteral("no \"createdDate\" date"));
        return std::nullopt;
    }
    if (!name) {
        *problem = describe(record, QStringLiteral("no \"name\" string"));
        return std::nullopt;
    }
    RemoteClipSet clipSet;
    clipSet.recordName = record.recordID().recordName();
    clipSet.name = *name;
    clipSet.createdDate = *created;
    clipSet.updatedDate = dateOf(record, QStringLiteral("updatedDate"));
    return clipSet;
}

std::optional<RemoteClip> readClip(const CloudRecord& record, QString* problem)
{
    const std::optional<qint64> hash = record.value(QStringLiteral("hashKey")).int64();
    const std::optional<qint64> osType = record.value(QStringLiteral("osType")).int64();
    if (!hash) {
        *problem = describe(record, QStringLiteral("no \"hashKey\" number"));
        return std::nullopt;
    }
    if (!osType) {
        *problem = describe(record, QStringLiteral("no \"osType\" number"));
        return std::nullopt;
    }
    const CloudValue system = record.value(QString(systemClipField));
    // Three cases: an absent mark passes and reads as false below, a number passes, and a value of
    // another type refuses the whole record.
    if (!system.isNull() && !system.int64()) {
        *problem = describe(record, QStringLiteral("\"isSystemClip\" is not a number"));
        return std::nullopt;
    }
    RemoteClip clip;
    const CloudValue asset = record.value(QStringLiteral("dataDictionaryAsset"));
    if (!asset.isNull()) {
        if (!asset.asset()) {
            *problem = describe(record, QStringLiteral("\"dataDictionaryAsset\" is not an asset"));
            return std::nullopt;
        }
        QString error;
        clip.dataDictionary = asset.asset()->readAll(&error);
        // A null array stands for a failed read, so an empty one that is not null is accepted;
        // error supplies the rest of the message.
        if (clip.dataDictionary.isNull()) {
            *problem = describe(record, QStringLiteral("unreadable asset: ") + error);
            return std::nullopt;
        }
    }
    clip.recordName = record.recordID().recordName();
    clip.hashKey = *hash;
    clip.osType = *osType;
    // 0 or an absent field gives false, 1 or another non-zero number true.
    clip.isSystemClip = system.int64().value_or(0) != 0;
    const CloudValue category = record.value(QStringLiteral("category"));
    // An absent category leaves the member at its default, while one of another type becomes an
    // empty string; stringOf would assign in both cases.
    if (!category.isNull())
        clip.category = category.string().value_or(QString());
    clip.appName = stringOf(record, QStringLiteral("appName"));
    clip.appURL = stringOf(record, QStringLiteral("appURL"));
    clip.clipText = stringOf(record, QStringLiteral("clipText"));
    clip.createdDate = dateOf(record, QStringLiteral("createdDate"));
    clip.updatedDate = dateOf(record, QStringLiteral("updatedDate"));
    return clip;
}

CloudRecordID parentID(const CloudRecord& record)
{
    const std::optional<CloudReference> reference =
        record.value(QStringLiteral("clipset")).reference();
    return reference ? reference->recordID() : CloudRecordID();
}

QString clipSetName(const CloudRecord& record)
{
    return stringOf(record, QStringLiteral("name"));
}

QDateTime createdDate(const CloudRecord& record)
{
    return dateOf(record, QStringLiteral("createdDate"));
}

} // namespace SyncRecordFormat
