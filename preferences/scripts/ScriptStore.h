#pragma once

#include "preferences/scripts/ScriptRecords.h"

#include <QList>
#include <QObject>
#include <QVariant>

class Settings;

// The user's script folders, kept under "scripts" as an array holding one
// keyed archive per folder and written on every change. An entry that can't
// be read is skipped with one console line, and its bytes are written back
// unchanged where they stood. When another part of the program replaces
// "scripts" (the reset of the scripts), the folders are read again and
// reloaded() tells the pane.
class ScriptStore : public QObject {
    Q_OBJECT
public:
    explicit ScriptStore(Settings& settings, QObject* parent = nullptr);
    ~ScriptStore() override;

    QList<ScriptFolderPtr>& folders() { return m_folders; }
    const QList<ScriptFolderPtr>& folders() const { return m_folders; }

    // Reads "scripts" again.
    void load();
    // Writes the folders (and the entries that couldn't be read).
    void save();

Q_SIGNALS:
    void reloaded();

private:
    void settingChanged(const QString& key);

    Settings& m_settings;
    QList<ScriptFolderPtr> m_folders;
    // Unreadable entries with their place in the stored array.
    QList<std::pair<int, QVariant>> m_unreadable;
    bool m_saving = false;
};
