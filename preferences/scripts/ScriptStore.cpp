/*
 * Keeps the script folders in memory and those in the settings in step. load() sorts the stored
 * entries into readable folders and unreadable ones with their index, and save() joins the two
 * again. settingChanged() loads anew when the array is changed by something other than save().
 */
#include "preferences/scripts/ScriptStore.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QDebug>

ScriptStore::ScriptStore(Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings)
{
    load();
    connect(&m_settings, &Settings::changed, this, &ScriptStore::settingChanged);
}

ScriptStore::~ScriptStore() = default;

void ScriptStore::load()
{
    m_folders.clear();
    m_unreadable.clear();
    const QVariantList entries = m_settings.arrayForKey(DefaultsKey::scripts);
    for (int index = 0; index < entries.size(); ++index) {
        const QVariant& entry = entries.at(index);
        QString error;
        ScriptFolderPtr folder;
        if (entry.typeId() == QMetaType::QByteArray)
            folder = unarchiveScriptFolder(entry.toByteArray(), &error);
        else
            error = QStringLiteral("it is not archived data");
        if (!folder) {
            qWarning().noquote()
                << QStringLiteral("Script folder %1 of \"scripts\" can't be read and is left as it "
                                  "is: %2")
                       .arg(index + 1)
                       .arg(error);
            m_unreadable.append({index, entry});
            continue;
        }
        m_folders.append(folder);
    }
}

void ScriptStore::save()
{
    QVariantList entries;
    for (const ScriptFolderPtr& folder : m_folders)
        entries.append(archiveScriptFolder(*folder));
    // With A, an unreadable B and C stored, B was kept with index 1, so inserting it into A, C
    // restores the order. Entries go in by rising index; the bound covers an index past the end
    // after folders were deleted.
    for (const auto& [index, entry] : m_unreadable)
        entries.insert(qBound(0, index, int(entries.size())), entry);
    // Makes settingChanged() ignore the change save() itself causes; load() would replace the
    // records with new objects that pointers held by the pane don't match.
    m_saving = true;
    m_settings.setArray(DefaultsKey::scripts, entries);
    m_saving = false;
}

void ScriptStore::settingChanged(const QString& key)
{
    if (m_saving || key != QLatin1String(DefaultsKey::scripts))
        return;
    load();
    Q_EMIT reloaded();
}
