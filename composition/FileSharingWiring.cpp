/*
 * Makes the drive that files are shared on, and plugs the drive check and the sharing of a file
 * into the window table. makeFileSharing comes first, as plugFileSharingIntoShell dereferences the
 * drive. The plugged callbacks use the drive and its check by address, so the FileSharing must
 * outlive them.
 */
#include "composition/FileSharingWiring.h"

#include "app/sharing/DriveCheck.h"
#include "app/sharing/FileSharingWindow.h"
#include "app/windows/ShellWindows.h"
#include "clipboard/engine/Clipboard.h"
#include "foundation/utilities/SharedLinkExpiry.h"
#include "foundation/utilities/WindowPlacement.h"
#include "foundation/vocabulary/UiTitles.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/drive/ConfiguredDrive.h"

#include <QApplication>

#include <memory>
#include <utility>

FileSharing::FileSharing() = default;
FileSharing::~FileSharing() = default;

std::unique_ptr<FileSharing> makeFileSharing(const FileSharingDeps& deps)
{
    auto sharing = std::make_unique<FileSharing>();
    sharing->drive =
        std::make_unique<ConfiguredDrive>(deps.settings, deps.secrets, deps.localFolder);
    deps.sharedLinks.setDrive(sharing->drive.get());
    return sharing;
}

void plugFileSharingIntoShell(FileSharing& sharing, const FileSharingDeps& deps, ClipWriter& store,
                              Clipboard& clipboard, ShellWindows& windows)
{
    ShellWindows* shell = &windows;
    // The panes are looked up when the check asks for them, so they may be plugged in after this.
    sharing.check = std::make_unique<DriveCheck>(*sharing.drive, deps.alert, [shell] {
        if (shell->showPreferencesPane)
            shell->showPreferencesPane(PrefsPane::Sync, -1);
        else
            runOrSay(shell->showPreferences, "Preferences");
    });
    DriveCheck* check = sharing.check.get();
    windows.checkDriveEnabled = [check](std::function<void()> proceed,
                                        std::function<void()> declined) {
        check->checkDriveEnabled(std::move(proceed), std::move(declined));
    };

    FileSharingServices services{
        deps.settings, store, *sharing.drive, &deps.sharedLinks, deps.temporaryFolder, {}, {}};
    Clipboard* engine = &clipboard;
    DesktopApplications* desktopApps = &deps.desktopApps;
    services.copyURL = [engine](const QUrl& link) { engine->copyURL(link); };
    services.openUrl = [desktopApps](const QUrl& page) { desktopApps->openUrl(page); };
    // The services are copied into the callback, as the local struct ends with this function; what
    // they point to must live on.
    windows.shareFile = [services](const QString& path, std::function<void(bool)> ended) {
        // A window of its own for each share; it goes when it is closed.
        auto* window = new FileSharingWindow(services);
        if (ended) {
            // Told once: how the share ended, or that its window went first.
            auto told = std::make_shared<bool>(false);
            // A share that ends as done calls ended(true) and sets the flag, so the tell(false) at
            // the window's destruction does nothing. A window closed before it finished gives
            // ended(false). The flag is shared because both connections hold copies of tell.
            const auto tell = [ended, told](bool shared) {
                if (!std::exchange(*told, true))
                    ended(shared);
            };
            QObject::connect(window, &FileSharingWindow::finished, window,
                             [tell](FileSharingWindow::State state) {
                                 tell(state == FileSharingWindow::State::done);
                             });
            QObject::connect(window, &QObject::destroyed, [tell] { tell(false); });
        }
        window->adjustSize();
        centerOnScreen(window);
        QApplication::setActiveWindow(window);
        window->show();
        window->raise();
        window->activateWindow();
        // After the connections, so an end signalled during this call is still told.
        window->shareFile(path);
    };
}
