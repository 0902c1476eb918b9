// The main controller's actions: the numbered paste, the commands of the
// menus, and the clip manager windows.

#include "app/tray/NumberedPasteRequest.h"
#include "app/tray/ShareItemChooser.h"
#include "app/tray/TrayController.h"
#include "app/windows/ClipManagerWindows.h"
#include "app/windows/GuiUpdateRequests.h"
#include "app/windows/ShellWindows.h"
#include "clipboard/engine/Clipboard.h"
#include "foundation/utilities/ExcludedApps.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/WebLinks.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipReader.h"
#include "store/model/ClipOrdering.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

// ---------------------------------------------------------------------------
// Numbered paste

void TrayController::pasteClipByNumber(const QString& text)
{
    // An excluded frontmost app ends the request before the text is parsed, so the multiple-paste
    // queue is left as it was.
    if (isFrontmostAppExcluded(m_services.desktopApps, m_settings))
        return;
    const NumberedPasteRequest request = NumberedPasteRequest::parse(text);
    // Clips queued earlier would otherwise be pasted together with this range. The queue is
    // emptied before the validity check, so a range that turns out not to be valid clears it too.
    if (request.isRange)
        m_clipboard.clearMultiplePasteQueue();
    if (!request.valid)
        return;
    copyKindFlags();

    const ClipSet* chosen = nullptr;
    // Sets count from 1 in list order and History is passed over, which matches the numbers
    // buildMainMenu puts before the set names. With History, Favorites and a third set in the
    // list, request.set 2 skips History, moves n from 1 to 2 at Favorites and picks the third. Set
    // 0 can only mean History, since n is never 0.
    qint64 n = 1;
    for (const ClipSet& set : m_clipSetItems) {
        if (set.name == ClipSetName::History) {
            if (request.set == 0) {
                chosen = &set;
                break;
            }
            continue;
        }
        if (n == request.set) {
            chosen = &set;
            break;
        }
        ++n;
    }
    // A set number past the end of the list pastes nothing.
    if (!chosen)
        return;

    // A set whose submenu orders its rows otherwise than by date: the
    // numbers are those its rows show.
    const QString rowOrder = m_settings.stringForKey(DefaultsKey::SortMenu);
    // History is kept out of this branch because fillClipSetMenu never applies the row order to
    // it: its rows stay newest first whatever the setting.
    if (chosen->name != ClipSetName::History && (rowOrder == SortMenuValue::SortAlphabetically ||
                                                 rowOrder == SortMenuValue::SortByPosition)) {
        pasteNumberedClips(numberedClipsOfSet(*chosen), request);
        return;
    }

    std::vector<Clip> clips = m_store.cliplist(*chosen, ClipOrder::newestFirst);
    sortClipsNewestFirst(clips);
    // For a range, `first` is the next number wanted and moves along with `p`, the number of the
    // clip at hand. Range 1 to 2 over four ordinary clips: the first clip only raises p to 1, the
    // second is queued and makes both 2, the third is queued and makes both 3, and the fourth is
    // left because last (2) is below first (3).
    qint64 first = request.first;
    qint64 p = 0;
    for (const Clip& clip : clips) {
        // A clip the menus can't show has no number; it stays in the store.
        if (!isValidForMenu(clip))
            continue;
        // A clip without a category is pasted as text.
        const QString kind = clip.category.isEmpty() ? QString(ClipKind::Text) : clip.category;
        // Called only for a clip about to be pasted or queued, so clips that are merely counted
        // never have their dictionary built.
        auto dictionaryOf = [&clip]() { return clip.clipDictionary(); };
        if (!request.isRange) {
            // A single number counts the clips the menus number (the system
            // clip among them, whatever its kind), so it pastes the row
            // that carries it.
            const bool numbered = isNumberedClip(clip, shownKinds());
            // Number 2 with an unnumbered clip at the top: that clip leaves p at 0, the next two
            // raise it to 2, and the clip after them is pasted.
            if (numbered && p == first) {
                const ClipDictionary dictionary = dictionaryOf();
                // The search stops here instead of trying the next clip, which would paste
                // something other than the number asked for.
                if (dictionary.isEmpty()) {
                    qWarning().noquote()
                        << QStringLiteral("Clip %1 can't be pasted: its data can't be read.")
                               .arg(clip.id());
                    return;
                }
                m_clipboard.pasteClip(dictionary, kind);
                return;
            }
            if (numbered)
                ++p;
            continue;
        }
        if (p < first) {
            ++p;
        } else if (clip.isSystemClip && p == first) {
            const ClipDictionary dictionary = dictionaryOf();
            if (!dictionary.isEmpty())
                m_clipboard.queueForMultiplePaste(dictionary);
            ++p;
            first = p;
        } else if (request.last >= first) {
            const ClipDictionary dictionary = dictionaryOf();
            if (!dictionary.isEmpty())
                m_clipboard.queueForMultiplePaste(dictionary);
            else
                qWarning().noquote()
                    << QStringLiteral("Clip %1 is left out: its data can't be read.")
                           .arg(clip.id());
            // Both counters advance even when the clip was unreadable, so the rest of the range
            // keeps its numbers: 0 to 2 with an unreadable clip 1 still queues 0 and 2.
            ++first;
            ++p;
        }
    }
    if (!m_clipboard.multiplePasteQueue().isEmpty())
        m_clipboard.pasteMultiple();
}

// A clip's number is its index in `numbered`. The list from numberedClipsOfSet starts with the
// submenu's rows in their shown order, at most 30, and goes on with the set's other clips newest
// first; so with 30 rows, number 30 is the newest clip that has no row. For a range, the caller
// must have emptied the queue already.
void TrayController::pasteNumberedClips(const std::vector<Clip>& numbered,
                                        const NumberedPasteRequest& request)
{
    const auto dictionaryAt = [this, &numbered](qint64 number) -> std::optional<ClipDictionary> {
        // Checked before the cast to size_t, which would turn a negative number into a huge index.
        if (number < 0 || number >= qint64(numbered.size()))
            return std::nullopt;
        const Clip& clip = numbered[size_t(number)];
        // The rows may have been read ahead on a worker, without their
        // data: the clip is read again from the store.
        const std::optional<Clip> stored = m_store.clip(clip.id());
        // A clip no longer found in the store gets an empty dictionary and so takes the same path
        // as one whose data can't be read.
        const ClipDictionary dictionary = stored ? stored->clipDictionary() : ClipDictionary();
        if (dictionary.isEmpty()) {
            qWarning().noquote() << QStringLiteral(
                                        "Clip %1 can't be pasted: its data can't be read.")
                                        .arg(clip.id());
            return std::nullopt;
        }
        return dictionary;
    };
    if (!request.isRange) {
        if (const std::optional<ClipDictionary> dictionary = dictionaryAt(request.first)) {
            // dictionaryAt gives a value only for a number inside the list, so the same index
            // holds here.
            const Clip& clip = numbered[size_t(request.first)];
            m_clipboard.pasteClip(*dictionary, clip.category.isEmpty() ? QString(ClipKind::Text)
                                                                       : clip.category);
        }
        return;
    }
    // Both ends are included: 2 to 4 queues three clips. Numbers past the end are skipped silently
    // and unreadable clips with a warning, while the others are still pasted.
    for (qint64 number = request.first; number <= request.last; ++number)
        if (const std::optional<ClipDictionary> dictionary = dictionaryAt(number))
            m_clipboard.queueForMultiplePaste(*dictionary);
    if (!m_clipboard.multiplePasteQueue().isEmpty())
        m_clipboard.pasteMultiple();
}

void TrayController::deleteHighlightedClipRow()
{
    // `menu` holds no clip rows; the clip menus' own key handling deletes the
    // highlighted row while they are open.
}

// ---------------------------------------------------------------------------
// Commands

ApplicationMenuActions TrayController::applicationMenuActions()
{
    // A copy of the supplied actions, with the entries this controller handles replaced. The
    // lambdas capture `this`, so the result must not be used after the controller is gone.
    ApplicationMenuActions actions = m_services.applicationActions;
    actions.openSyncPreferencesPane = [this] { openSyncPreferencesPane(); };
    actions.openNoteWindow = [this] { openNoteWindow(); };
    actions.shareFile = [this] { shareFileAction(); };
    actions.openOnlineHelp = [this] { openOnlineHelp(); };
    actions.openAiChat = [this] { openAiChat(); };
    actions.checkForUpdates = [this] { checkForUpdates(); };
    actions.sendFeedback = [this] { sendFeedback(); };
    actions.openPreferences = [this] { openPreferences(); };
    // A supplied quit action is kept; quitting the application directly is only the fallback.
    if (!actions.quit)
        actions.quit = [] { QCoreApplication::quit(); };
    return actions;
}

void TrayController::openNoteWindow()
{
    runOrSay(m_windows.openNoteWindow, "The note window");
}

void TrayController::captureScreenText()
{
    runOrSay(m_windows.captureScreenText, "Grabbing text from the screen");
}

void TrayController::openEmojiPicker()
{
    runOrSay(m_windows.toggleEmojiPicker, "The emoji picker");
}

void TrayController::openSyncPreferencesPane()
{
    runOrSay(m_windows.showPreferencesAdvanced, "The preferences window");
}

void TrayController::openServiceStatus()
{
    runOrSay(m_windows.showServiceStatus, "The service status window");
}

void TrayController::openPreferences()
{
    runOrSay(m_windows.showPreferences, "The preferences window");
}

void TrayController::openAiChat()
{
    runOrSay(m_windows.showAIWindow, "The AI window");
}

void TrayController::checkForUpdates()
{
    // Reads the supplied actions, not the copy made by applicationMenuActions, whose
    // checkForUpdates leads back to this method and would recurse.
    if (m_services.applicationActions.checkForUpdates)
        m_services.applicationActions.checkForUpdates();
}

void TrayController::openClipSetsHelp()
{
    m_services.desktopApps.openUrl(WebLink::manualSectionUrl(QLatin1StringView("#Clip-Sets")));
}

void TrayController::openOnlineHelp()
{
    m_services.desktopApps.openUrl(WebLink::url(WebLink::Manual));
}

void TrayController::sendFeedback()
{
    m_services.desktopApps.openUrl(WebLink::url(WebLink::Support));
}

void TrayController::shareFileAction()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = ShareItemChooser::choose(folder);
    if (!path.isEmpty())
        shareFile(path);
}

void TrayController::shareFile(const QString& path, std::function<void(bool shared)> ended)
{
    // Holds its own copy of `ended`, because the drive check may answer after shareFile has
    // returned. An empty `ended` is allowed and simply not called.
    const auto notShared = [ended] {
        if (ended)
            ended(false);
    };
    if (path.isEmpty() || !QFileInfo::exists(path))
        return notShared();
    // Without a drive check to run, sharing goes straight ahead.
    if (!m_windows.checkDriveEnabled) {
        openSharingWindow(path, ended);
        return;
    }
    // The check may answer later (it reads the keyring on a worker).
    QPointer<TrayController> self(this);
    m_windows.checkDriveEnabled(
        [self, path, ended, notShared] {
            // With the controller gone no window can be opened, but the caller still hears that
            // nothing was shared.
            if (self)
                self->openSharingWindow(path, ended);
            else
                notShared();
        },
        notShared);
}

void TrayController::openSharingWindow(const QString& path,
                                       const std::function<void(bool shared)>& ended)
{
    // The caller is answered here as well, so one waiting on `ended` isn't left hanging when there
    // is no sharing window.
    if (!m_windows.shareFile) {
        ShellWindows::unavailable("Sharing files");
        if (ended)
            ended(false);
        return;
    }
    // From here on, reporting the outcome through `ended` is up to the sharing window's function.
    m_windows.shareFile(path, ended);
}

void TrayController::newClipSetInClipManager()
{
    // The four clip set commands only emit a signal and hold no clip manager themselves; with no
    // receiver connected, nothing happens.
    Q_EMIT m_services.guiUpdates.clipSetCommand(ClipSetCommand::newClipSet);
}

void TrayController::deleteClipSetInClipManager()
{
    Q_EMIT m_services.guiUpdates.clipSetCommand(ClipSetCommand::deleteClipSet);
}

void TrayController::renameClipSetInClipManager()
{
    Q_EMIT m_services.guiUpdates.clipSetCommand(ClipSetCommand::renameClipSet);
}

void TrayController::exportClipSetInClipManager()
{
    Q_EMIT m_services.guiUpdates.clipSetCommand(ClipSetCommand::exportClipSet);
}

// ---------------------------------------------------------------------------
// Clip manager windows

void TrayController::openClipManager()
{
    // The clip manager methods keep no state here and pass straight on to m_clipManagerWindows,
    // which must exist before a menu item that calls them can be chosen.
    m_clipManagerWindows->openClipManager();
}

void TrayController::openClipManagerForNewClipSet()
{
    // Reached from the first item of the Clip Sets submenu; newClipSetInClipManager, by contrast,
    // only signals a command.
    m_clipManagerWindows->openClipManagerForNewClipSet();
}

void TrayController::openClipManagerOnClip(const QString& clipSetName, const QDateTime& createdDate)
{
    m_clipManagerWindows->openClipManagerOnClip(clipSetName, createdDate);
}

void TrayController::openNewClipManagerOnClip(const QString& clipSetName,
                                              const QDateTime& createdDate)
{
    m_clipManagerWindows->openNewClipManagerOnClip(clipSetName, createdDate);
}

void TrayController::forgetClipManagerTitled(const QString& title)
{
    m_clipManagerWindows->forgetClipManagerTitled(title);
}

void TrayController::closeAllClipManagers()
{
    m_clipManagerWindows->closeAllClipManagers();
}
