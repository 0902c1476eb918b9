/*
 * Turns signals of the store and the clipboard engine into GUI requests, some one to one, others
 * fanned out into several. The GuiUpdateRequests object is the context of every connection, which
 * decides the thread the requests go out on and ends the connection when that object is destroyed.
 * Connect each pair once: a second call would add a second set of connections and send every
 * request twice.
 */
#include "app/windows/GuiUpdateRequests.h"

#include "clipboard/engine/Clipboard.h"
#include "store/controller/StoreEvents.h"

void connectStoreToGui(StoreEvents& store, GuiUpdateRequests& gui)
{
    // The lambdas outlive this call and keep this pointer; being the context object as well, it is
    // never used after its destruction.
    GuiUpdateRequests* requests = &gui;
    QObject::connect(&store, &StoreEvents::clipAdded, requests,
                     [requests](const QString& clipSetName, const Clip& clip) {
                         Q_EMIT requests->clipAdded(clipSetName, clip);
                         Q_EMIT requests->browserClipsChanged();
                         Q_EMIT requests->trayMenuRefresh();
                     });
    QObject::connect(&store, &StoreEvents::clipDeleted, requests,
                     [requests](const QString& clipSetName, const Clip& clip) {
                         Q_EMIT requests->clipDeleted(clipSetName, clip);
                         Q_EMIT requests->browserClipsChanged();
                         Q_EMIT requests->trayMenuRefresh();
                     });
    // No tray refresh here: the tray's menus follow menuContentChanged, connected below.
    QObject::connect(&store, &StoreEvents::clipsReloaded, requests, [requests] {
        Q_EMIT requests->clipManagerReload();
        Q_EMIT requests->browserClipsChanged();
    });
    QObject::connect(&store, &StoreEvents::menuContentChanged, requests,
                     &GuiUpdateRequests::trayMenuRefresh);
    QObject::connect(&store, &StoreEvents::copyCounted, requests,
                     &GuiUpdateRequests::statisticsChanged);
    QObject::connect(&store, &StoreEvents::thumbnailsMade, requests, [requests] {
        Q_EMIT requests->thumbnailsMade();
        Q_EMIT requests->browserClipsChanged();
        Q_EMIT requests->trayMenuRefresh();
    });
}

void connectClipboardToGui(Clipboard& clipboard, GuiUpdateRequests& gui)
{
    QObject::connect(&clipboard, &Clipboard::pasteCounted, &gui,
                     &GuiUpdateRequests::statisticsChanged);
}
