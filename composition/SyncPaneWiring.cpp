/*
 * Connects the Sync pane and the service-status window to the sync state kept here. The state is
 * pushed into the pane, if there is one, while the status window asks for it through a callback.
 * Both hooks set in the constructor point into this object, so the destructor takes them back.
 */
#include "composition/SyncPaneWiring.h"

#include "app/windows/ShellWindows.h"
#include "foundation/vocabulary/UiTitles.h"
#include "platform/cloud/CloudService.h"
#include "preferences/shell/PreferencesInShell.h"
#include "preferences/sync/ServiceStatusWindow.h"
#include "preferences/window/PreferencesWindow.h"
#include "sync/account/SyncCloudSettings.h"

SyncPaneWiring::SyncPaneWiring(PreferencesInShell& preferences, SecretStore* secrets,
                               CloudService* cloud, ShellWindows& windows, QObject* parent)
    : QObject(parent), m_windows(windows), m_window(preferences.window())
{
    const GeneralPaneServices& general = preferences.generalServices();
    SyncPaneServices services{general};
    services.secrets = secrets;
    services.cloudSync = general.cloudSync;
    services.defaultSyncFolder = SyncCloudSettings::defaultLocalFolder();
    // The pane's callback can outlive the account; the guarded pointer turns null then, and the
    // call does nothing, as with a null cloud.
    QPointer<CloudService> account(cloud);
    services.syncCredentialsChanged = [account] {
        if (account)
            account->credentialsChanged();
    };
    // A pane made late starts from the last state stored, so a change reported before the first
    // opening is not lost.
    preferences.window().setPaneFactory(PrefsPane::Sync, [this, services] {
        auto* pane = new SyncPane(services);
        pane->setSyncState(m_state, m_stateText);
        m_pane = pane;
        return pane;
    });

    // The row of the Cloud account is green while sync runs.
    m_serviceStatus =
        std::make_unique<ServiceStatusWindow>([this] { return m_state == SyncPaneState::Running; });
    ServiceStatusWindow* serviceStatus = m_serviceStatus.get();
    m_windows.showServiceStatus = [serviceStatus] { serviceStatus->openServiceStatus(); };
}

SyncPaneWiring::~SyncPaneWiring()
{
    // These callbacks hold this object or its status window, and would be left dangling if they
    // stayed registered.
    m_windows.showServiceStatus = {};
    m_window.setPaneFactory(PrefsPane::Sync, {});
}

void SyncPaneWiring::setSyncState(SyncPaneState state, const QString& text)
{
    // Stored even without a pane: the pane factory and the status window read it from here.
    m_state = state;
    m_stateText = text;
    if (m_pane)
        m_pane->setSyncState(state, text);
}
