#pragma once

#include "app/sync/CloudSyncSwitch.h"
#include "preferences/window/PreferencesPane.h"
#include "preferences/window/PreferencesServices.h"

#include <functional>

class KeyringSecretField;
class PaneHeader;
class QCheckBox;
class QLabel;
class SpokenNotice;
class QLineEdit;
class SecretStore;

// What sync is doing, as the pane shows it.
enum class SyncPaneState { Running, Waiting, Unavailable, Off };

// What the Sync pane works with besides the desktop services; the keyring
// may be absent (the secrets can't be stored, and the pane says so).
struct SyncPaneServices : PreferencesServices {
    SecretStore* secrets = nullptr;
    CloudSyncControl cloudSync{};
    // The sync server's password in the keyring changed.
    std::function<void()> syncCredentialsChanged{};
    // The folder sync uses without a server when "SyncLocalFolder" is empty.
    QString defaultSyncFolder{};
};

// The Sync pane: the sync switch (confirmed OK / Cancel), how many days a
// shared link stays valid ("ShareLinkLimit", 1 to 300, empty: the default),
// what sync is doing, where sync keeps the clips: the sync server
// ("SyncServerAddress", its password in the keyring), else a folder
// ("SyncLocalFolder", a full path; empty: the default), and the share server
// ("ShareServerAddress", "SharePublicAddress", "ShareServerUser", its
// password and link secret in the keyring). Addresses are checked before
// they are stored: one that can't be used, or that carries a password, is
// refused with a line saying why and the setting keeps its value.
class SyncPane : public PreferencesPane {
    Q_OBJECT
public:
    // The days field's tags: the field stores on every change when its tag
    // is kTagStoresOnChange, at the end of editing when kTagStoresOnEnd.
    static constexpr int kTagStoresOnChange = 1;
    static constexpr int kTagStoresOnEnd = 10;

    explicit SyncPane(const SyncPaneServices& services, QWidget* parent = nullptr);
    ~SyncPane() override;

    void prepareToShow() override;
    // What sync is doing, with its words (what is wrong and what to do);
    // empty: the state's own words. With the switch off the pane says so.
    void setSyncState(SyncPaneState state, const QString& text = QString());
    SyncPaneState syncState() const { return m_state; }
    static QString syncStateText(SyncPaneState state);

    void syncSwitchTapped();
    void fieldTextChanged(QLineEdit* field);
    void fieldEditingFinished(QLineEdit* field);

    // Why an address can't be stored; empty when it can (empty addresses
    // can: they switch back to the local default).
    static QString syncServerProblem(const QString& address);
    // Why a sync folder can't be stored (it must be a full path, or start
    // with ~/); empty when it can.
    static QString syncFolderProblem(const QString& folder);
    static QString shareServerProblem(const QString& address);
    static QString publicAddressProblem(const QString& address);

    PaneHeader* header() const { return m_header; }
    QCheckBox* syncSwitch() const { return m_syncSwitch; }
    QLineEdit* txtFileSharingDays() const { return m_fileSharingDays; }
    QLabel* syncStateLbl() const { return m_syncStateLbl; }
    QLineEdit* syncServerField() const { return m_syncServer; }
    QLineEdit* syncFolderField() const { return m_syncFolder; }
    QLineEdit* shareServerField() const { return m_shareServer; }
    QLineEdit* sharePublicField() const { return m_sharePublic; }
    QLineEdit* shareUserField() const { return m_shareUser; }
    SpokenNotice* addressProblemLbl() const { return m_addressProblem; }
    KeyringSecretField* syncPassword() const { return m_syncPassword; }
    KeyringSecretField* sharePassword() const { return m_sharePassword; }
    KeyringSecretField* linkSecret() const { return m_linkSecret; }

private:
    void showSyncState();
    void storeDays(QLineEdit* field, int tag);
    void storeAddress(QLineEdit* field, QLatin1StringView key, QString (*problem)(const QString&));
    void storeSyncFolder();
    QLineEdit* addressField(const char* name, const QString& placeholder);

    SyncPaneServices m_services;
    SyncPaneState m_state = SyncPaneState::Off;
    QString m_stateText;
    PaneHeader* m_header = nullptr;
    QCheckBox* m_syncSwitch = nullptr;
    QLineEdit* m_fileSharingDays = nullptr;
    QLabel* m_syncStateLbl = nullptr;
    QLineEdit* m_syncServer = nullptr;
    QLineEdit* m_syncFolder = nullptr;
    QLineEdit* m_shareServer = nullptr;
    QLineEdit* m_sharePublic = nullptr;
    QLineEdit* m_shareUser = nullptr;
    SpokenNotice* m_addressProblem = nullptr;
    KeyringSecretField* m_syncPassword = nullptr;
    KeyringSecretField* m_sharePassword = nullptr;
    KeyringSecretField* m_linkSecret = nullptr;
};
