/*
 * Keeps two lists of record names in the settings, one for clip sets and one for clips. The public
 * functions only choose the key; removeFrom and appendTo do the change, reading the whole list,
 * editing it and writing it back. One mutex covers both lists and is held from the read to the end
 * of the write, so that two threads cannot overwrite each other's change.
 */
#include "store/controller/OfflineDeletionQueues.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Not recursive: readQueue and writeQueue do not lock, and rely on their callers holding it.
QMutex& queueMutex()
{
    static QMutex mutex;
    return mutex;
}

QStringList readQueue(Settings& settings, const QString& key)
{
    const QVariant value = settings.object(key);
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return {};
    QStringList names;
    for (const QVariant& entry : value.toList()) {
        // One wrong entry discards the whole list: ["A", 5] reads as empty, not as "A".
        if (entry.typeId() != QMetaType::QString)
            return {}; // not an array of strings: an empty list
        names.append(entry.toString());
    }
    return names;
}

void writeQueue(Settings& settings, const QString& key, const QStringList& names)
{
    QVariantList list;
    for (const QString& name : names)
        list.append(name);
    settings.setArray(key, list);
    settings.synchronize();
}

// Takes out one occurrence per call: removing "A" from ["A", "B", "A"] leaves ["B", "A"].
void removeFrom(Settings& settings, const QString& key, const QString& recordName)
{
    QMutexLocker lock(&queueMutex());
    QStringList names = readQueue(settings, key);
    const qsizetype index = names.indexOf(recordName);
    if (index < 0)
        return;
    names.removeAt(index);
    writeQueue(settings, key, names);
}

void appendTo(Settings& settings, const QString& key, const QStringList& recordNames)
{
    if (recordNames.isEmpty())
        return;
    QMutexLocker lock(&queueMutex());
    QStringList names = readQueue(settings, key);
    names.append(recordNames);
    writeQueue(settings, key, names);
}

} // namespace

// The result is a separate list, so the push can walk it while confirmations remove names from the
// stored one.
QStringList getOfflineDeletedClipSets(Settings& settings)
{
    QMutexLocker lock(&queueMutex());
    return readQueue(settings, MiscKey::OfflineDeletedClipSets);
}

QStringList getOfflineDeletedClips(Settings& settings)
{
    QMutexLocker lock(&queueMutex());
    return readQueue(settings, MiscKey::OfflineDeletedClips);
}

void removeOfflineDeletedClipSets(Settings& settings, const QString& recordName)
{
    removeFrom(settings, MiscKey::OfflineDeletedClipSets, recordName);
}

void removeOfflineDeletedClips(Settings& settings, const QString& recordName)
{
    removeFrom(settings, MiscKey::OfflineDeletedClips, recordName);
}

void addOfflineDeletedClipSet(Settings& settings, const QString& recordName)
{
    appendTo(settings, MiscKey::OfflineDeletedClipSets, {recordName});
}

void addOfflineDeletedClip(Settings& settings, const QString& recordName)
{
    appendTo(settings, MiscKey::OfflineDeletedClips, {recordName});
}

// StoreChange::commit passes its list even when it is empty; appendTo then returns without
// writing.
void addOfflineDeletedClipSets(Settings& settings, const QStringList& recordNames)
{
    appendTo(settings, MiscKey::OfflineDeletedClipSets, recordNames);
}

void addOfflineDeletedClips(Settings& settings, const QStringList& recordNames)
{
    appendTo(settings, MiscKey::OfflineDeletedClips, recordNames);
}
