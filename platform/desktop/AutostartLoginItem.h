#pragma once

#include "platform/desktop/LoginItem.h"

#include <QString>

// The login item as an XDG autostart entry: a desktop entry in
// $XDG_CONFIG_HOME/autostart whose Exec starts this program. Any entry there
// that starts the same executable counts (the user may have made one
// himself); ours is named entryFileName(). Entries are removed to disable,
// never marked Hidden=true (which means "deleted" to the session).
//
// "Hidden" for this program, which starts in the tray and shows no window at
// start-up whatever it is asked, is recorded as X-Tessarine-Hidden so that
// launchState() reports it; the start itself is the same.
class AutostartLoginItem : public LoginItem {
public:
    // `executable` defaults to this program, `autostartDirectory` to the
    // user's autostart folder.
    explicit AutostartLoginItem(const QString& executable = QString(),
                                const QString& autostartDirectory = QString());

    void enable(bool hidden) override;
    void disable() override;
    LaunchState launchState() const override;

    static QString entryFileName() { return QStringLiteral("com.corvalstone.Tessarine.desktop"); }
    QString entryPath() const;
    QString autostartDirectory() const { return m_directory; }
    QString executable() const { return m_executable; }

private:
    // The entries that start this program, in file-name order (ours first).
    QStringList matchingEntries() const;
    bool startsUs(const QString& path, bool* hidden) const;

    QString m_executable;
    QString m_directory;
};
