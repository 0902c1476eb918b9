#include "store/controller/OfflineDeletionQueues.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& queueMutex()
{
    static QMutex mutex;
    return mutex;
}

QStringList readQueue(UserDefaults& defaults, const QString& key)
{
    const QVariant value = defaults.object(key);
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return {};
    QStringList names;
    for (const QVariant& entry : value.toList()) {
        if (entry.typeId() != QMetaType::QString)
            return {}; // not an array of strings: an empty list
        names.append(entry.toString());
    }
    return names;
}

void writeQueue(UserDefaults& defaults, const QString& key, const QStringList& names)
{
    QVariantList list;
    for (const QString& name : names)
        list.append(name);
    defaults.setArray(key, list);
    defaults.synchronize();
}

void removeFrom(UserDefaults& defaults, const QString& key, const QString& recordName)
{
    QMutexLocker lock(&queueMutex());
    QStringList names = readQueue(defaults, key);
    const qsizetype index = names.indexOf(recordName);
    if (index < 0)
        return;
    names.removeAt(index);
    writeQueue(defaults, key, names);
}

void appendTo(UserDefaults& defaults, const QString& key, const QStringList& recordNames)
{
    if (recordNames.isEmpty())
        return;
    QMutexLocker lock(&queueMutex());
    QStringList names = readQueue(defaults, key);
    names.append(recordNames);
    writeQueue(defaults, key, names);
}

} // namespace

QStringList getOfflineDeletedClipsets(UserDefaults& defaults)
{
    QMutexLocker lock(&queueMutex());
    return readQueue(defaults, MiscKey::OfflineDeletedClipsets);
}

QStringList getOfflineDeletedClips(UserDefaults& defaults)
{
    QMutexLocker lock(&queueMutex());
    return readQueue(defaults, MiscKey::OfflineDeletedClips);
}

void removeOfflineDeletedClipsets(UserDefaults& defaults, const QString& recordName)
{
    removeFrom(defaults, MiscKey::OfflineDeletedClipsets, recordName);
}

void removeOfflineDeletedClips(UserDefaults& defaults, const QString& recordName)
{
    removeFrom(defaults, MiscKey::OfflineDeletedClips, recordName);
}

void addOfflineDeletedClipset(UserDefaults& defaults, const QString& recordName)
{
    appendTo(defaults, MiscKey::OfflineDeletedClipsets, {recordName});
}

void addOfflineDeletedClip(UserDefaults& defaults, const QString& recordName)
{
    appendTo(defaults, MiscKey::OfflineDeletedClips, {recordName});
}

void addOfflineDeletedClipsets(UserDefaults& defaults, const QStringList& recordNames)
{
    appendTo(defaults, MiscKey::OfflineDeletedClipsets, recordNames);
}

void addOfflineDeletedClips(UserDefaults& defaults, const QStringList& recordNames)
{
    appendTo(defaults, MiscKey::OfflineDeletedClips, recordNames);
}
