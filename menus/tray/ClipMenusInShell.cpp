#include "menus/tray/ClipMenusInShell.h"

#include "app/shell/ApplicationShell.h"
#include "app/tray/TrayController.h"
#include "clipboard/engine/Clipboard.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/tray/TrayClipMenu.h"
#include "menus/tray/TrayClipMenuRows.h"

#include <QPointer>

#include <algorithm>

void plugClipMenusIntoShell(ApplicationShell& shell, ClipMenuServices& services)
{
    Clipboard& clipboard = shell.clipboard();
    TrayController* controller = shell.trayController();
    QPointer<TrayController> guard(controller);
    ClipMenuHooks& hooks = services.hooks;

    // A row click leaves the clip with the engine, and the menu pastes it
    // once it has closed; the main controller gives back the menu's hot key.
    hooks.queuePaste = [&clipboard](const ClipDictionary& dictionary, const QString& category) {
        clipboard.queuePaste(dictionary, category);
    };
    hooks.shouldPaste = [&clipboard] { return clipboard.hasQueuedPaste(); };
    hooks.pasteQueuedClip = [&clipboard] {
        clipboard.pasteQueuedClip();
        clipboard.dropQueuedPaste();
    };
    hooks.pastePlainText = [&clipboard](const QString& text) { clipboard.pastePlainText(text); };
    hooks.pasteClipFromMenu = [&clipboard](const ClipDictionary& dictionary,
                                           const QString& category) {
        clipboard.pasteClipFromMenu(dictionary, category);
    };
    hooks.openInTextEdit = [&clipboard](const QString& text) { clipboard.openInTextEdit(text); };
    hooks.openClipInManager = [guard](const QString& clipSetName, const QDateTime& createdDate) {
        if (guard)
            guard->openNewClipManagerOnClip(clipSetName, createdDate);
    };
    // While pages remain unread, one more than the rows made: the menu asks
    // for the next page at its last row.
    hooks.mainMenuClipCount = [guard] {
        if (!guard)
            return 0;
        const MenuClipPages& clips = guard->mainMenuClips();
        return clips.isComplete() ? clips.size() : std::max(clips.size(), guard->loadedItems() + 1);
    };
    hooks.prepareClipSetMenu = [guard](QMenu* setMenu) {
        if (guard)
            guard->prepareClipSetMenu(setMenu);
    };
    hooks.mainMenuClipsAhead = [guard] {
        MenuClipsAhead ahead;
        if (guard) {
            ahead.firstNumber = guard->loadedItems();
            ahead.clips = guard->mainMenuClipsNotLoaded();
        }
        return ahead;
    };
    hooks.openedMenuType = [&shell] { return shell.openedMenuType(); };

    // The status menus are clip menus; the main menu asks for its next page
    // when the user reaches its last row.
    auto* main = new TrayClipMenu(services);
    auto* favourites = new TrayClipMenu(services);
    controller->setClipMenus(main, favourites, true);
    auto rows = std::make_unique<TrayClipMenuRows>(services);
    TrayClipMenuRows* maker = rows.get();
    controller->setClipMenuRows(std::move(rows));
    // A page's rows are made from what was read ahead; then the page after
    // it is read ahead.
    main->onMenuItemHighlighted.append([guard, maker] {
        if (!guard)
            return;
        guard->loadMoreMainMenuRows();
        maker->prefetchNextPage(*guard);
    });
    // Once the menus are rebuilt, what they will need when open is read on a
    // worker.
    QObject::connect(controller, &TrayController::menusRebuilt, controller,
                     [maker, controller] { maker->prefetchFor(*controller); });
}
