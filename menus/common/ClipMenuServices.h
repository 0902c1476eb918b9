#pragma once

#include "store/model/Clip.h"
#include "store/model/ClipDictionary.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Alert;
class ApplicationNames;
class ClipStoreReader;
class ClipReader;
class ClipWriter;
class LinkPreviewFetcher;
class GuiUpdateRequests;
class QMenu;
class Settings;
class DesktopApplications;

// The clip of a per-clip action menu, as the rows hand it over. A row that
// does not keep its clip's data (a picture's is not read to list it) hands
// over readers instead, which an action runs when it needs the data.
struct ClipActionTarget {
    ClipDictionary clipDict;
    // Reads the clip's data; unset: clipDict is the data.
    std::function<ClipDictionary()> readClipDict;
    QString clipAttr; // the clip's text (empty for a picture)
    // Reads the clip's text; unset: clipAttr is the text (a text of
    // megabytes is not read to build the menu).
    std::function<QString()> readClipAttr;
    // Reads the clip's data on a worker thread (ClipReadOnWorker): set for
    // a text of megabytes, whose actions read and decode it there before
    // they act; unset: they read it where they run.
    std::function<ClipDictionary()> readClipDictOnWorker;
    QString clipSetName;
    QDateTime clipCreatedDate;
    QString clipCategory;
    QImage mainImage;
    // Decodes the clip's whole picture; unset: mainImage is the picture.
    std::function<QImage()> readMainImage;
    QString svgURL;
};

// The clips the main menu lists past the rows it has made so far (the pages
// it has not loaded yet), newest first; the first is row number
// firstNumber.
struct MenuClipsAhead {
    int firstNumber = 0;
    std::vector<Clip> clips;
};

// What the clip menus ask of the application around them: the clipboard
// engine's pastes, the main controller's clip manager, the hot keys a menu
// gives back when it closes, and the per-clip action menu. Each hook may be
// unset; a step that needs an unset hook is skipped, as when the program runs
// without its delegate.
struct ClipMenuHooks {
    // --- The clipboard engine ------------------------------------------
    // Stores the clip as the paste a closing menu carries out (the engine's
    // queued paste).
    std::function<void(const ClipDictionary&, const QString& category)> queuePaste;
    std::function<bool()> shouldPaste;
    // Pastes the queued clip and clears the flag.
    std::function<void()> pasteQueuedClip;
    std::function<void(const QString&)> pastePlainText;
    std::function<void(const ClipDictionary&, const QString& category)> pasteClipFromMenu;
    // Opens the text in the default text editor.
    std::function<void(const QString&)> openInTextEdit;

    // --- The main controller -----------------------------------------------
    std::function<void(const QString& clipSetName, const QDateTime& createdDate)> openClipInManager;
    // The number of clips the main menu lists (its rows come a page at a time).
    std::function<int()> mainMenuClipCount;
    // Fills a clip set's submenu when it has not been filled yet (the filter
    // looks through every set's rows).
    std::function<void(QMenu*)> prepareClipSetMenu;
    // The main menu's clips past its loaded rows, read now (the filter
    // searches every clip the menu lists, not only the rows made).
    std::function<MenuClipsAhead()> mainMenuClipsAhead;

    // --- The hot keys of the clip menus ------------------------------------
    // 1: the history menu was popped by its hot key, 2: the favourites menu,
    // 0: neither.
    std::function<int()> openedMenuType;
    std::function<void(int)> setOpenedMenuType;
    std::function<void()> registerOpenHistoryMenuHotKey;
    std::function<void()> registerOpenFavoritesMenuHotKey;

    // --- The per-clip action menu ----------------------------------------
    // Appends the action items for the clip to the menu; the menu owns what
    // it adds. Unset: only "Delete" is offered.
    std::function<void(QMenu*, const ClipActionTarget&)> buildActionMenu;
};

// The services of the clip menus; none is owned. The composition root makes
// one for the whole run.
struct ClipMenuServices {
    Settings& settings;
    GuiUpdateRequests& guiUpdates;
    DesktopApplications& desktopApps;
    Alert& alert;
    // Reads a row's clip again when it is shown; null: rows show what they hold.
    ClipReader* clips = nullptr;
    // Deletes clips from their rows; null: rows offer no deletion.
    ClipWriter* store = nullptr;
    // A read-only connection for a worker thread (previews read a clip's data
    // there); unset: previews use the data the clip already holds.
    std::function<std::unique_ptr<ClipStoreReader>()> openReader;
    // Link previews and remote pictures; null: none are fetched.
    LinkPreviewFetcher* linkPreviews = nullptr;
    // The names previews show for the applications clips came from; null:
    // the names the clips store.
    ApplicationNames* applicationNames = nullptr;
    ClipMenuHooks hooks;
};
