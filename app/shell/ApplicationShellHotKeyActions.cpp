// What the global hot keys do.

#include "app/shell/ApplicationShell.h"

#include "app/tray/TrayController.h"
#include "clipboard/engine/Clipboard.h"
#include "foundation/utilities/AlertHelpers.h"
#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/clipboard/SystemClipboard.h"
#include "platform/core/Alert.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/keyboard/HotKeyCenter.h"
#include "platform/keyboard/KeySender.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipSetEditor.h"
#include "store/controller/ClipWriter.h"

#include <QTimer>

#include <algorithm>

namespace {

// The clip sets by creation date, sets without one after the others.
bool createdEarlier(const ClipSet& a, const ClipSet& b)
{
    if (!a.createdDate.isValid())
        return false;
    if (!b.createdDate.isValid())
        return true;
    return a.createdDate < b.createdDate;
}

QString paddedOk()
{
    const QString padding(26, QLatin1Char(' '));
    return padding + QStringLiteral("OK") + padding;
}

} // namespace

std::vector<ClipSet> ApplicationShell::clipSetsByCreation()
{
    std::vector<ClipSet> sets = m_services.clips.fetchAllClipSets();
    std::stable_sort(sets.begin(), sets.end(), createdEarlier);
    return sets;
}

// ---------------------------------------------------------------------------
// Copying into a clip set

void ApplicationShell::copyIntoClipSet(const QString& name)
{
    // The copy the Ctrl+C makes goes to the set, a copy of its own (not one
    // of those that go to the set the user chose for every copy), however
    // long the program takes to make it on a busy machine. That is the next
    // copy of the program the key went to: one the user makes in another
    // program meanwhile goes to the chosen set (not always "History"), as do
    // the copies after it. When no copy comes (there was nothing to copy),
    // the set stops waiting for it a few seconds after the Ctrl+C. The hot
    // key's keys are still down when it fires: the Ctrl+C goes out once they
    // are let go (or the wait is over), or the held Alt and digit turn it
    // into other chords (Super+digit pastes a clip). Each copy-to-set,
    // another to this set too, waits for its own copy as long.
    const Clipboard::SetCopy copy = m_clipboard.awaitCopyIntoSet(name);
    m_services.keySender.afterKeysReleased(KeySender::kHotKeyReleaseWaitMs, this, [this, copy] {
        m_clipboard.sendCopyKeystrokeIntoSet(copy);
        Dispatch::mainAfter(kCopyTargetResetDelay, this,
                            [this, copy] { m_clipboard.endCopyIntoSet(copy); });
    });
}

void ApplicationShell::copyToClipSet(int number)
{
    const std::vector<ClipSet> sets = clipSetsByCreation();
    int count = 0;
    const ClipSet* target = nullptr;
    for (const ClipSet& set : sets) {
        if (set.name == ClipSetName::History)
            continue;
        if (++count == number) {
            target = &set;
            break;
        }
    }
    if (!target)
        return;
    const qint64 limit = m_settings.integerForKey(DefaultsKey::ClipsLimit);
    if (limit > 0 && m_services.clips.clipsCount(*target) >= limit) {
        Dispatch::mainAsync(this, [this] {
            m_services.alert.run(AlertRequest{QStringLiteral("Tessarine"),
                                              AlertText::ClipsLimitNeedsMemory,
                                              {QStringLiteral("OK")},
                                              AlertStyle::Warning,
                                              {}});
        });
        return;
    }
    copyIntoClipSet(target->name);
}

void ApplicationShell::copyTextAction(const QString& clipSetName)
{
    copyIntoClipSet(clipSetName);
}

void ApplicationShell::copyHotKey()
{
    // Ctrl+Alt+C is still down when it fires: the Ctrl+C goes out once it
    // is let go (or the wait is over), and only the copy it makes is
    // appended.
    m_services.keySender.afterKeysReleased(KeySender::kHotKeyReleaseWaitMs, this, [this] {
        m_clipboard.appendNextCopy();
        m_services.keySender.sendCopy();
    });
}

void ApplicationShell::toggleClipboard()
{
    if (m_settings.boolForKey(DefaultsKey::ClipCommandToggle))
        m_clipboard.toggleClipboard();
}

void ApplicationShell::selectCopyTargetClipSet(int number)
{
    const std::vector<ClipSet> sets = clipSetsByCreation();
    if (number < 0 || size_t(number) >= sets.size()) {
        const int answer = m_services.alert.run(AlertRequest{
            QStringLiteral("Clip Set %1 has not been created yet\n\nOpening Clip Manager to create "
                           "new Clip Sets")
                .arg(number),
            QString(),
            {QStringLiteral("OK")},
            AlertStyle::Informational,
            {}});
        if (answer == 0)
            m_trayController->openClipManager();
        return;
    }
    const ClipSet& set = sets[size_t(number)];
    if (m_clipboard.chosenCopyTarget() == ClipSetName::History)
        m_services.store.setFirstCopy(true);
    if (set.name == m_clipboard.chosenCopyTarget())
        return;
    m_clipboard.setCopyTarget(set.name);
    AlertRequest alert;
    alert.style = AlertStyle::Informational;
    alert.buttons = {paddedOk()};
    if (set.name == ClipSetName::History) {
        alert.messageText = QStringLiteral("Each, 'Copy', now saves to \nClip Set \"History\"");
    } else {
        alert.informativeText =
            QStringLiteral("Each, 'Copy', now saves to Clip Set %1 instead of History\n\nWhen "
                           "ready, switch back to Clip History using control option command 0")
                .arg(number);
    }
    m_services.alert.run(alert);
}

// ---------------------------------------------------------------------------
// History

void ApplicationShell::clearAllHistoryClips()
{
    if (m_settings.boolForKey(DefaultsKey::SCHistoryFTOnly)) {
        if (showConfirmAlert(m_services.alert, QStringLiteral("Warning"),
                             AlertText::DeleteAllHistoryClips, QStringLiteral("Ok"),
                             QStringLiteral("Cancel")))
            m_services.clipSets.removeAllHistoryClips();
        return;
    }
    // The box only stops this alert; later the plain confirmation asks.
    const int answer =
        m_services.alert.run(AlertRequest{QStringLiteral("Warning"),
                                          AlertText::DeleteAllHistoryClips,
                                          {QStringLiteral("OK"), QStringLiteral("Cancel")},
                                          AlertStyle::Warning,
                                          DefaultsKey::SCHistoryFTOnly});
    if (m_settings.boolForKey(DefaultsKey::SCHistoryFTOnly))
        m_settings.synchronize();
    if (answer == 0)
        m_services.clipSets.removeAllHistoryClips();
}

// ---------------------------------------------------------------------------
// The status menus

void ApplicationShell::popStatusMenu(bool history)
{
    m_openedMenuType = history ? 1 : 2;
    m_services.hotKeys.unregisterHotKey(history ? QString(HotKeyID::TessarineOpenMenuLocKey)
                                                : QString(HotKeyID::TessarineOpenArchMenuLocKey));
    // At the mouse, or where the tray icon shows its menu: each key its own
    // menu (the favourites key shows the clips of "Favorites").
    if (m_settings.boolForKey(DefaultsKey::MenuLocation))
        m_trayController->popUpAtMouse(history);
    else if (history)
        m_trayController->trayIconClicked();
    else
        m_trayController->popUpFavoritesAtTrayIcon();
    // No menu came up (it is still being built): nothing would re-arm the key.
    if (!m_trayController->isMenuOpen())
        statusMenuClosed();
}

void ApplicationShell::statusMenuClosed()
{
    if (m_openedMenuType == 1)
        registerOpenHistoryMenuHotKey();
    else if (m_openedMenuType == 2)
        registerOpenFavoritesMenuHotKey();
    m_openedMenuType = 0;
}

void ApplicationShell::openHistoryMenu()
{
    popStatusMenu(true);
}

void ApplicationShell::openFavoritesMenu()
{
    popStatusMenu(false);
}

// ---------------------------------------------------------------------------
// Windows

void ApplicationShell::openScreenTextCapture()
{
    m_trayController->captureScreenText();
}

void ApplicationShell::openEmoji()
{
    m_trayController->openEmojiPicker();
}

void ApplicationShell::openAiChat()
{
    runOrSay(m_windows.toggleAIWindow, "The AI window");
}

void ApplicationShell::openClipBrowser()
{
    const QString side = m_settings.stringForKey(DefaultsKey::CursorAgainstSide);
    if (isClipBrowserOpen()) {
        closeClipBrowser();
        return;
    }
    if (!m_windows.openClipBrowser) {
        ShellWindows::unavailable("The clip browser");
        return;
    }
    const bool known =
        side == CursorSide::Left || side == CursorSide::Right || side == CursorSide::Bottom;
    m_windows.openClipBrowser(known ? side : QString(CursorSide::TopCenter));
}

void ApplicationShell::openClipBrowserWithPosition(const QString& side)
{
    if (isClipBrowserOpen())
        closeClipBrowser();
    if (!m_windows.openClipBrowser) {
        ShellWindows::unavailable("The clip browser");
        return;
    }
    const bool known = side == CursorSide::Left || side == CursorSide::Right ||
                       side == CursorSide::Bottom || side == CursorSide::TopCenter;
    m_windows.openClipBrowser(known ? side : QString());
}

// ---------------------------------------------------------------------------
// Double Ctrl+C and Ctrl+V

void ApplicationShell::doublePress(QTimer*& timer, void (ApplicationShell::*single)(),
                                   void (ApplicationShell::*twice)())
{
    if (timer) {
        timer->stop();
        timer->deleteLater();
        timer = nullptr;
        (this->*twice)();
        return;
    }
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, single);
    timer->start(int(kDoublePressInterval * 1000));
}

void ApplicationShell::copyHotKeyActionMenu()
{
    doublePress(m_copyMenuTimer, &ApplicationShell::showCopyMenu,
                &ApplicationShell::openTextSelectionClipSetMenu);
}

void ApplicationShell::pasteHotKeyActionMenu()
{
    doublePress(m_pasteMenuTimer, &ApplicationShell::showPasteMenu,
                &ApplicationShell::openPasteSelectionClipSetMenu);
}

void ApplicationShell::showCopyMenu()
{
    if (m_copyMenuTimer) {
        m_copyMenuTimer->deleteLater();
        m_copyMenuTimer = nullptr;
    }
    m_clipboard.sendCopyKeystroke();
}

void ApplicationShell::showPasteMenu()
{
    if (m_pasteMenuTimer) {
        m_pasteMenuTimer->deleteLater();
        m_pasteMenuTimer = nullptr;
    }
    m_clipboard.sendPasteKeystroke();
}

// ---------------------------------------------------------------------------
// The pop-up clip-set menus

void ApplicationShell::openTextSelectionClipSetMenu()
{
    const std::optional<QString> text =
        m_clipboard.systemClipboard().string(QString(ClipboardType::String));
    if (!text)
        return;
    openClipSetMenu(true);
}

void ApplicationShell::openPasteSelectionClipSetMenu()
{
    openClipSetMenu(false);
}

void ApplicationShell::openClipSetMenu(bool copyMenu)
{
    const MenuGroup group = copyMenu ? MenuGroup::copy : MenuGroup::paste;
    if (m_clipSetPopupMenuOpen) {
        // Its hot key again (or the other menu's): the open menu closes.
        m_clipSetPopupMenuOpen = false;
        if (m_windows.closeClipSetMenu)
            m_windows.closeClipSetMenu();
        m_hotKeys->armMenuGroup(group);
        return;
    }
    if (!m_windows.openClipSetMenu) {
        ShellWindows::unavailable(copyMenu ? "The copy-to-clip-set menu"
                                           : "The paste-from-clip-set menu");
        return;
    }
    m_hotKeys->disarmMenuGroup(group);
    m_clipSetPopupMenuOpen = true;
    m_clipSetPopupMenuIsCopy = copyMenu;
    QPointer<ApplicationShell> self(this);
    m_windows.openClipSetMenu(copyMenu, [self, group] {
        if (!self)
            return;
        self->m_clipSetPopupMenuOpen = false;
        self->m_hotKeys->armMenuGroup(group);
    });
}
