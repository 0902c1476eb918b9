/*
 * Translates between a record and its stored form: a CBOR map from field name to a small array of
 * type code and payload, with the bytes of assets kept beside the map under the same field name.
 * encode() checks names, values and sizes as it goes and gives up at the first fault; decode()
 * checks the shape of each field again before it uses it. Neither keeps state between calls, but
 * the two must agree on codes and array lengths, so a change to one needs the same change in the
 * other.
 */
#include "platform/cloud/sql/CloudRecordCodec.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QFileInfo>

namespace {

// The type codes of the stored values: [code, payload].
enum StoredType : qint64 {
    // These numbers are in stored data: changing or reusing one makes existing records unreadable
    // or misread. A new type needs a new number.
    storedString = 1,
    storedDate = 2,
    storedInt64 = 3,
    storedAsset = 4,
    storedReference = 5,
};

CloudError invalid(const CloudRecord& record, const QString& what)
{
    return CloudError(CloudErrorCode::InvalidArguments,
                      QStringLiteral("record %1: %2").arg(record.recordID().recordName(), what));
}

CloudError tooLarge(const CloudRecordID& id, const QString& key, qint64 size)
{
    return CloudError(CloudErrorCode::LimitExceeded,
                      QStringLiteral("record %1: asset \"%2\" is %3 bytes, more than %4")
                          .arg(id.recordName(), key)
                          .arg(size)
                          .arg(CloudRecordCodec::maxAssetBytes));
}

} // namespace

// Applies to record types as well as field names. The empty test comes first, which makes at(0)
// valid.
bool CloudRecordCodec::isValidKey(const QString& key)
{
    if (key.isEmpty() || key.size() > 255 || !key.at(0).isLetter() || key.at(0).unicode() > 127)
        return false;
    // isLetterOrNumber() accepts letters of any script; the limit of 127 is what refuses an "é".
    for (QChar c : key)
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

// The length counts UTF-8 bytes: 200 two-byte letters make 400 and are refused.
bool CloudRecordCodec::isValidName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('_')) || name.toUtf8().size() > 255)
        return false;
    // A QString holds characters beyond U+FFFF as two surrogates, so this refuses emoji too, not
    // just broken pairs.
    for (QChar c : name)
        if (c.category() == QChar::Other_Control || c.isSurrogate())
            return false;
    return true;
}

// Returns the CBOR fields, the asset bytes and the targets of delete-self references, or nothing
// with the reason; error may be null.
std::optional<CloudRecordCodec::Encoded> CloudRecordCodec::encode(const CloudRecord& record,
                                                                  CloudError* error)
{
    auto fail = [error](const CloudError& e) {
        if (error)
            *error = e;
        return std::nullopt;
    };
    const CloudRecordID id = record.recordID();
    if (!isValidName(id.recordName()))
        return fail(invalid(record, QStringLiteral("the record name is not valid")));
    if (!isValidKey(record.recordType()))
        return fail(invalid(
            record,
            QStringLiteral("the record type \"%1\" is not valid").arg(record.recordType())));
    Encoded encoded;
    QCborMap map;
    // An estimate for the limit below, not the CBOR size: one byte for each character of a key,
    // two for each UTF-16 unit of text, 8 for a date or number. "title" with "Hello" counts 5 + 10
    // = 15. Asset bytes are left out, as they have a limit of their own.
    qint64 fieldBytes = 0;
    const QMap<QString, CloudValue> values = record.values();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString& key = it.key();
        const CloudValue& value = it.value();
        if (!isValidKey(key))
            return fail(invalid(
                record, QStringLiteral("the field name \"%1\" is not valid").arg(key.left(64))));
        fieldBytes += key.size();
        QCborArray stored;
        switch (value.type()) {
        case CloudValue::Type::String: {
            const QString text = *value.string();
            fieldBytes += text.size() * 2;
            stored = {storedString, text};
            break;
        }
        case CloudValue::Type::Date: {
            const QDateTime date = *value.date();
            if (!date.isValid())
                return fail(
                    invalid(record, QStringLiteral("the date of \"%1\" is not valid").arg(key)));
            fieldBytes += 8;
            // Keeps the instant, not the time zone: 01:00 at UTC+1 on 1 January 1970 is stored as
            // 0 and comes back as 00:00 UTC.
            stored = {storedDate, date.toMSecsSinceEpoch()};
            break;
        }
        case CloudValue::Type::Int64:
            fieldBytes += 8;
            stored = {storedInt64, *value.int64()};
            break;
        case CloudValue::Type::Asset: {
            const CloudAsset asset = *value.asset();
            QByteArray bytes;
            if (asset.holdsBytes()) {
                bytes = asset.readAll();
            } else {
                const QFileInfo info(asset.filePath());
                if (asset.isNull() || !info.isFile())
                    return fail(CloudError(CloudErrorCode::AssetFileNotFound,
                                           QStringLiteral("record %1: the file of asset \"%2\" "
                                                          "is not there (%3)")
                                               .arg(id.recordName(), key, asset.filePath())));
                // Checked before reading, so that a huge file isn't loaded just to be refused.
                if (info.size() > maxAssetBytes)
                    return fail(tooLarge(id, key, info.size()));
                QString readError;
                bytes = asset.readAll(&readError);
                // Tests for null, not for empty: an array that is empty but not null is accepted
                // as an asset of no bytes.
                if (bytes.isNull())
                    return fail(CloudError(CloudErrorCode::AssetFileNotFound,
                                           QStringLiteral("record %1: the file of asset \"%2\" "
                                                          "can't be read: %3")
                                               .arg(id.recordName(), key, readError)));
            }
            // Covers assets held in memory, which skip the file checks, and a file that grew after
            // its size was taken.
            if (bytes.size() > maxAssetBytes)
                return fail(tooLarge(id, key, bytes.size()));
            encoded.assets.append({key, bytes});
            // The payload is an undefined value that only keeps the two-part shape; decode() finds
            // the bytes by field name.
            stored = {storedAsset, QCborValue()};
            break;
        }
        case CloudValue::Type::Reference: {
            const CloudReference reference = *value.reference();
            const CloudRecordID target = reference.recordID();
            // Only the target's name is stored, and decode() puts it in the record's own zone. A
            // reference to another zone would come back pointing at the wrong record.
            if (target.zoneID() != id.zoneID() || !isValidName(target.recordName()))
                return fail(invalid(record, QStringLiteral("the reference \"%1\" does not "
                                                           "name a record of its zone")
                                                .arg(key)));
            fieldBytes += target.recordName().size() * 2;
            stored = {storedReference, target.recordName(), qint64(reference.action())};
            // Two such fields with the same target give one entry.
            if (reference.action() == CloudReference::Action::DeleteSelf &&
                !encoded.deleteSelfTargets.contains(target.recordName()))
                encoded.deleteSelfTargets.append(target.recordName());
            break;
        }
        case CloudValue::Type::None:
            // Skips the insert below, so a field without a value is absent from the stored map.
            continue;
        }
        map.insert(key, stored);
    }
    // Tested on the total after the loop; exactly maxFieldBytes still passes.
    if (fieldBytes > maxFieldBytes)
        return fail(CloudError(CloudErrorCode::LimitExceeded,
                               QStringLiteral("record %1: its fields hold more than %2 bytes")
                                   .arg(id.recordName())
                                   .arg(maxFieldBytes)));
    encoded.fields = map.toCborValue().toCbor();
    return encoded;
}

// Gives the whole record or nothing; the reason has no record name in it. The id supplies the zone
// for references.
std::optional<CloudRecord> CloudRecordCodec::decode(const QString& recordType,
                                                    const CloudRecordID& id,
                                                    const QByteArray& fields,
                                                    const QHash<QString, QByteArray>& assets,
                                                    QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!isValidKey(recordType))
        return fail(QStringLiteral("its type \"%1\" is not valid").arg(recordType.left(64)));
    QCborParserError parseError;
    const QCborValue root = QCborValue::fromCbor(fields, &parseError);
    if (parseError.error != QCborError::NoError || !root.isMap())
        return fail(QStringLiteral("its fields are not readable"));
    CloudRecord record(recordType, id);
    const QCborMap map = root.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // Qt's conversions give an empty string or array for a value of another type, so
        // converting before the checks does no harm.
        const QString key = it.key().toString();
        const QCborArray stored = it.value().toArray();
        if (!it.key().isString() || !isValidKey(key) || !it.value().isArray() || stored.isEmpty() ||
            !stored.at(0).isInteger())
            return fail(QStringLiteral("a field is not of a known shape"));
        // Reading past the end of a QCborArray gives an undefined value. A lone [1] therefore gets
        // this far and fails as "not a string".
        const QCborValue payload = stored.at(1);
        switch (stored.at(0).toInteger()) {
        case storedString:
            if (!payload.isString() || stored.size() != 2)
                return fail(QStringLiteral("field \"%1\" is not a string").arg(key));
            record.setValue(key, payload.toString());
            break;
        case storedDate:
            if (!payload.isInteger() || stored.size() != 2)
                return fail(QStringLiteral("field \"%1\" is not a date").arg(key));
            record.setValue(key, QDateTime::fromMSecsSinceEpoch(payload.toInteger(), Qt::UTC));
            break;
        case storedInt64:
            if (!payload.isInteger() || stored.size() != 2)
                return fail(QStringLiteral("field \"%1\" is not a number").arg(key));
            record.setValue(key, qint64(payload.toInteger()));
            break;
        case storedAsset: {
            // Asks for the key, so that an empty asset isn't taken for a missing one.
            if (!assets.contains(key))
                return fail(QStringLiteral("the bytes of asset \"%1\" are missing").arg(key));
            QString writeError;
            // The bytes go to a file, so decoding can also fail for want of disk space or rights,
            // and then the whole record fails.
            const CloudAsset asset = CloudAsset::inPrivateFile(assets.value(key), &writeError);
            if (asset.isNull())
                return fail(
                    QStringLiteral("asset \"%1\" can't be written: %2").arg(key, writeError));
            record.setValue(key, asset);
            break;
        }
        case storedReference: {
            // A missing or non-integer action becomes -1 and is refused. The check for 0 or 1 has
            // to come before the cast to Action below.
            const qint64 action = stored.at(2).toInteger(-1);
            if (!payload.isString() || stored.size() != 3 || (action != 0 && action != 1))
                return fail(QStringLiteral("field \"%1\" is not a reference").arg(key));
            record.setValue(key, CloudReference(CloudRecordID(payload.toString(), id.zoneID()),
                                                CloudReference::Action(action)));
            break;
        }
        default:
            // Fails the record instead of skipping the field, so that no caller gets a record that
            // silently lacks one.
            return fail(QStringLiteral("field \"%1\" has a type of another version").arg(key));
        }
    }
    return record;
}
