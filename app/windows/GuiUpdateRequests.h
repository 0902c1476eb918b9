#pragma once

#include "store/model/Clip.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class Clipboard;
class StoreEvents;

// A command for the clip list of a clip manager window: make a new clip in
// the selected set, delete the selected clip.
enum class ClipListCommand { newClip, deleteClip };
// A command for the clip-set pane of a clip manager window, on its selected
// set where it takes one.
enum class ClipSetCommand { newClipSet, deleteClipSet, renameClipSet, exportClipSet };
// A setting of the clip browser: its layout, its side of the screen, the
// boxes' width, height, gap and zoom, and whether a box shows the clip's
// trigger, its title and its application's icon.
enum class BrowserSetting { layout, position, width, height, gap, zoom, trigger, title, appIcon };

// The requests to bring the windows and menus up to date, from whoever
// changed what they show. Each request is a signal. The composition root
// makes the one object, hands it to the windows, menus and panes that make
// or answer requests, and forwards the store's, the clipboard engine's and
// the sync caches' own signals to it.
// Receivers connected with a context object on the GUI thread get a request
// made by a worker thread there, queued; one made on the GUI thread reaches
// them at once, in the order they were connected.
class GuiUpdateRequests : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // A copy became the newest clip of the set: the clip manager windows put
    // it on top of that set.
    void clipAdded(const QString& clipSetName, const Clip& clip);
    // The clip left the set: the windows take it out.
    void clipDeleted(const QString& clipSetName, const Clip& clip);
    // The clip made at `clipCreated` was dropped from one clip set onto
    // another in a clip manager window: the other windows move it too.
    void clipMoved(const QString& fromClipSet, const QString& toClipSet,
                   const QDateTime& clipCreated);
    // Clips or clip sets changed: the clip manager windows read them again,
    // each keeping its selection.
    void clipManagerReload();
    // A clip was made in a clip manager's list: the windows read their clips
    // again and select the first clip of their set.
    void clipCreatedInClipList();
    // The order of the clips within the user's clip sets changed: the windows
    // read them again in the new order.
    void clipSortOrderChanged();
    // Dictation into the clip being edited started; it heard `transcript`
    // (all words said since it started); it stopped.
    void dictationStarted();
    void dictationHeard(const QString& transcript);
    void dictationStopped();
    // A command for the clip list of the clip manager window in front (of
    // every window while none of them is in front).
    void clipListCommand(ClipListCommand command);
    // The clip-set colouring setting or the interface theme changed: the clip
    // lists colour their rows again.
    void clipRowColoursChanged();
    // A command for the clip-set pane of every clip manager window.
    void clipSetCommand(ClipSetCommand command);
    // Show or hide the detail column of every clip manager window.
    void detailColumnToggleRequested();
    // A clip manager window is closing.
    void clipSaveRequested();
    // Build the tray's menus again.
    void trayMenuRefresh();
    // The clips changed: the clip browser reads them again.
    void browserClipsChanged();
    // A setting of the clip browser changed: the browser follows it.
    void browserSettingChanged(BrowserSetting setting);
    // The numbers the statistics show may have changed.
    void statisticsChanged();
    // The limit of clips per clip set changed.
    void clipLimitChanged();
    // Clips that were listed without their pictures have their thumbnails.
    void thumbnailsMade();
};

// The store's and the clipboard engine's own signals, handed on as the
// requests they stand for. Each is handed on on the GUI thread (the thread
// of `gui`): a signal emitted by a worker is queued there, one emitted on the
// GUI thread goes on at once. The requests of one change go out in the
// order the windows and menus have always had them: the clip manager, then
// the clip browser, then the tray's menus.
// A new clip, a deleted clip, a reload and a menu change of the store, a
// counted copy, and thumbnails made.
void connectStoreToGui(StoreEvents& store, GuiUpdateRequests& gui);
// A counted paste, emoji or trigger expansion.
void connectClipboardToGui(Clipboard& clipboard, GuiUpdateRequests& gui);
