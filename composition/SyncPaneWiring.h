#pragma once

#include "preferences/sync/SyncPane.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CloudService;
class ServiceStatusWindow;
class PreferencesInShell;
class PreferencesWindow;
class SecretStore;
struct ShellWindows;

// The Sync pane in the preferences window (with the keyring for the
// servers' secrets, the General pane's sync switch, and the cloud account
// told when the sync password changes), and the service-status window
// behind ShellWindows::showServiceStatus. The sync state the pane shows
// comes in through setSyncState(), from whoever runs sync.
class SyncPaneWiring : public QObject {
    Q_OBJECT
public:
    // secrets and cloud may be null.
    SyncPaneWiring(PreferencesInShell& preferences, SecretStore* secrets, CloudService* cloud,
                   ShellWindows& windows, QObject* parent = nullptr);
    ~SyncPaneWiring() override;

    // What sync is doing, and in words (what is wrong and what to do).
    void setSyncState(SyncPaneState state, const QString& text = QString());
    SyncPaneState syncState() const { return m_state; }
    QString syncStateText() const { return m_stateText; }

private:
    ShellWindows& m_windows;
    PreferencesWindow& m_window;
    SyncPaneState m_state = SyncPaneState::Off;
    QString m_stateText;
    QPointer<SyncPane> m_pane;
    std::unique_ptr<ServiceStatusWindow> m_serviceStatus;
};
