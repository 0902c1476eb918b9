/*
 * Connects the per-clip action menu and the pop-up clip-set menus to the running shell. The
 * constructor builds the services first, then fills hooks in the caller's clip menus and windows
 * with functions that lead back to this object. A clip row's hook builds its action menu from the
 * shared services, while the shell opens and closes the clip-set menus through the two window
 * hooks. Those hooks hold a bare pointer to this object, so they must not be called after it is
 * destroyed.
 */
#include "menus/actions/ClipActionsInShell.h"

#include "app/shell/ApplicationShell.h"
#include "app/tray/TrayController.h"
#include "app/windows/ShellWindows.h"
#include "clipboard/engine/Clipboard.h"
#include "menus/actions/ClipMenuActionServices.h"
#include "menus/actions/ClipMenuActions.h"
#include "menus/actions/StartLineEndLineWindow.h"
#include "menus/cloudlink/ClipCloudLink.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/pasteservice/PasteServiceClient.h"
#include "menus/popup/PasteMenuRows.h"
#include "menus/setpopup/ClipSetPopupMenuHost.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipWriter.h"

#include <QMenu>

ClipActionsInShell::ClipActionsInShell(const ClipActionsDeps& deps, ApplicationShell& shell,
                                       ClipMenuServices& clipMenus, ShellWindows& windows,
                                       QObject* parent)
    : QObject(parent), m_shell(shell), m_desktopApps(deps.desktopApps)
{
    Clipboard& clipboard = shell.clipboard();
    m_pasteService = std::make_unique<PasteServiceClient>(deps.settings);
    m_cloudLinks = std::make_unique<ClipCloudLink>(ClipCloudLinkServices{
        deps.settings, deps.alert, deps.store, deps.temporaryFiles, deps.drive, deps.sharedLinks});

    m_actionServices = std::make_unique<ClipMenuActionServices>(
        ClipMenuActionServices{deps.settings, deps.guiUpdates, deps.alert, deps.desktopApps});
    // Refers to the struct on the heap, not a copy, so what is filled in below reaches every menu
    // built later.
    ClipMenuActionServices& actions = *m_actionServices;
    actions.clips = &deps.clips;
    actions.store = &deps.store;
    actions.transforms = &clipboard.transforms();
    actions.pastePlainText = [&clipboard](const QString& text) { clipboard.pastePlainText(text); };
    actions.systemClipboard = &deps.systemClipboard;
    actions.temporaryFiles = &deps.temporaryFiles;
    actions.pasteService = m_pasteService.get();
    actions.cloudLink = m_cloudLinks.get();
    // The functions below may outlive the shell. The guard then turns null, and an empty path
    // leaves "Open With" out.
    QPointer<ApplicationShell> guard(&shell);
    actions.openWithTextPath = [guard] { return guard ? guard->openWithTextPath() : QString(); };
    actions.openWithImagePath = [guard] { return guard ? guard->openWithImagePath() : QString(); };
    // The windows of the subsystems there now; the others say they aren't.
    if (windows.captureScreenText)
        actions.windows.captureScreenText = windows.captureScreenText;
    // Copied once, here: an opener put into windows after this constructor has run does not reach
    // the actions.
    if (windows.showAIWindow)
        actions.windows.showAIWindow = windows.showAIWindow;
    actions.windows.startLineEndLine = [this](const QString& text) { showStartLineEndLine(text); };

    // Every clip row's context menu is the clip's action menu.
    clipMenus.hooks.buildActionMenu = [this](QMenu* menu, const ClipActionTarget& target) {
        // Each menu gets its own helper, so menus for different clips do not share a target. The
        // clip is set before the menu is built from it.
        auto* helper = new ClipMenuActions(*m_actionServices, menu);
        helper->setClip(target);
        helper->buildActionMenu(menu);
    };

    // The pop-up clip-set menus, on the group hot keys.
    ClipSetPopupMenuServices menus{deps.settings, deps.clips, deps.desktopApps,
                                   deps.systemClipboard};
    menus.hotKeys = deps.hotKeys;
    // Their rows are read ahead whenever the clip menus are rebuilt.
    m_pasteRows = std::make_unique<PasteMenuRows>(clipMenus);
    menus.makeClipRow = [this](const Clip& clip, int index, int setNumber,
                               QObject* parent) -> QAction* {
        return m_pasteRows->makeRow(clip, index, setNumber, parent);
    };
    // Without a tray controller nothing triggers the reading ahead; rows are still made on demand
    // by makeClipRow.
    if (TrayController* controller = shell.trayController())
        connect(controller, &TrayController::menusRebuilt, this,
                [this] { m_pasteRows->readAhead(); });
    menus.copyTextAction = [guard](const QString& clipSetName) {
        if (guard)
            guard->copyTextAction(clipSetName);
    };
    menus.openClipManagerForNewClipSet = [guard] {
        if (guard && guard->trayController())
            guard->trayController()->openClipManagerForNewClipSet();
    };
    // Built last, once all the functions in menus are set. As a member declared after m_pasteRows
    // it is also destroyed before the rows it calls.
    m_clipSetPopupMenus = std::make_unique<ClipSetPopupMenuHost>(menus);
    windows.openClipSetMenu = [this](bool copyMenu, std::function<void()> onClosed) {
        // The rows are told of the closing before the caller is. The caller's function is moved
        // into the callback because the menu can close after this call has returned, and it may be
        // empty.
        m_clipSetPopupMenus->openClipSetMenu(copyMenu, [this, onClosed = std::move(onClosed)] {
            m_pasteRows->menuClosed();
            if (onClosed)
                onClosed();
        });
    };
    windows.closeClipSetMenu = [this] { m_clipSetPopupMenus->closeClipSetMenu(); };
}

ClipActionsInShell::~ClipActionsInShell()
{
    // The QPointer is null if the window was never made or is already gone, and deleting null does
    // nothing.
    delete m_startLineEndLine;
}

void ClipActionsInShell::showStartLineEndLine(const QString& text)
{
    // Made on first use, and made anew if the earlier window has been destroyed, since the
    // QPointer then reads as null.
    if (!m_startLineEndLine) {
        // One window for the whole run; its result is pasted by the engine.
        Clipboard& clipboard = m_shell.clipboard();
        // It pastes once the application that was in front has the focus back.
        m_startLineEndLine = new StartLineEndLineWindow(
            [&clipboard](const QString& t) {
                clipboard.pasteText(t);
                return true;
            },
            &m_desktopApps);
    }
    m_startLineEndLine->showWindow();
    // Runs on every call, so a window kept from an earlier clip receives the new text.
    m_startLineEndLine->setClipText(text);
}
