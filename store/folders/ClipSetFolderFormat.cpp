/*
 * Builds the folder and file names of the clip-set format and turns a clip set or a clip into the
 * dictionary for its file. The functions keep no state and touch no disk. They share one rule for
 * absent values: null strings, invalid dates and unset optional fields get no key, apart from the
 * set's name, while the remaining fields are written whatever they hold.
 */
#include "store/folders/ClipSetFolderFormat.h"

#include "foundation/vocabulary/DateFormats.h"
#include "platform/dates/DateFormatter.h"
#include "store/folders/BackupTexts.h"
#include "store/model/Clip.h"
#include "store/model/ClipSet.h"

#include <QTimeZone>

namespace {

void putString(QVariantMap& dictionary, const char* key, const QString& value)
{
    // A null string is a value the store does not have; an empty one is
    // written as it is.
    if (!value.isNull())
        dictionary.insert(QLatin1String(key), value);
}

// Leaves the key out for an invalid date, so a reader finds no entry rather than an empty date.
void putDate(QVariantMap& dictionary, const char* key, const QDateTime& value)
{
    if (value.isValid())
        dictionary.insert(QLatin1String(key), value);
}

} // namespace

namespace ClipSetFolderFormat {

QString runFolderName(const QString& stamp)
{
    return BackupName::RunFolderPrefix + stamp;
}

// Works to the second: two moments within the same second give the same stamp, and so the same run
// folder name.
QString timeStamp(const QDateTime& moment)
{
    // The fixed machine locale keeps the digits ASCII whatever the user's
    // language, so folder names sort by time.
    DateFormatter formatter(DateFormat::FolderStamp, DateFormatter::posixLocaleId(),
                            QTimeZone::systemTimeZone());
    return formatter.format(moment);
}

QString clipSetFileName(const QString& setFolderName)
{
    return setFolderName + QLatin1Char('.') + BackupName::FileExtension;
}

// Number 0 gives "Clip0.qzn". ClipSetFolderExport::write finds leftover files by a pattern of this
// exact form, so the two must change together.
QString clipFileName(int number)
{
    return QStringLiteral("Clip%1.").arg(number) + BackupName::FileExtension;
}

QVariantMap clipSetDictionary(const ClipSet& clipSet)
{
    QVariantMap dictionary;
    putDate(dictionary, "createdDate", clipSet.createdDate);
    putDate(dictionary, "updatedDate", clipSet.updatedDate);
    // Unlike recordName, a null name is still written, as an empty string, so the key is present
    // for every clip set.
    dictionary.insert(QStringLiteral("name"), clipSet.name.isNull() ? QString("") : clipSet.name);
    putString(dictionary, "recordName", clipSet.recordName);
    dictionary.insert(QStringLiteral("syncStatus"), clipSet.syncStatus);
    return dictionary;
}

QVariantMap clipDictionary(const Clip& clip, const QByteArray& archive, const QString& clipSetName,
                           ClipKeys keys)
{
    QVariantMap dictionary;
    // Tests whether a value is present, not what it is, so a stored zero is still written.
    if (clip.osType)
        dictionary.insert(QStringLiteral("osType"), *clip.osType);
    putString(dictionary, "title", clip.title);
    putString(dictionary, "tags", clip.tags);
    putDate(dictionary, "createdDate", clip.createdDate);
    putDate(dictionary, "updatedDate", clip.updatedDate);
    if (keys.withDragSortOrder)
        putDate(dictionary, "dragSortOrder", clip.dragSortOrder);
    dictionary.insert(QStringLiteral("dataDictionary"), archive);
    putString(dictionary, "category", clip.category);
    putString(dictionary, "type", clip.type);
    putString(dictionary, "clipText", clip.clipText);
    dictionary.insert(QStringLiteral("isSystemClip"), clip.isSystemClip);
    if (clip.hashKey)
        dictionary.insert(QStringLiteral("hashKey"), *clip.hashKey);
    putString(dictionary, "appName", clip.appName);
    putString(dictionary, "appURL", clip.appURL);
    putString(dictionary, "recordName", clip.recordName);
    dictionary.insert(QStringLiteral("syncStatus"), clip.syncStatus);
    putString(dictionary, "triggerTitle", clip.triggerTitle);
    putString(dictionary, "trigger", clip.trigger);
    dictionary.insert(QStringLiteral("format"), clip.triggerFormat);
    dictionary.insert(QStringLiteral("status"), clip.triggerStatus);
    dictionary.insert(QStringLiteral("space"), clip.triggerSpace);
    // This is the clip set's name, passed in by the caller; the clip's own heading goes under
    // "title".
    dictionary.insert(QStringLiteral("name"), clipSetName);
    return dictionary;
}

} // namespace ClipSetFolderFormat
