#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

// What a new clip manager window shows.
struct ClipManagerContent {
    enum class Kind {
        plain,       // the clip manager as it opens from the menu
        newClipSet,  // ready to create a clip set
        showingClip, // a clip set with one clip selected
    };
    Kind kind = Kind::plain;
    QString clipSetName;
    QDateTime createdDate;
};

// The windows of the other subsystems that the shell opens: the clip
// manager's content, the note, the screen-text capture, the emoji picker,
// the preferences, the AI window, the clip browser, the pop-up clip-set
// menus, the service status and the file-sharing window. Each subsystem plugs
// its own in through the composition root; one that is not there yet prints
// one console line when asked for (ShellWindows::unavailable), never fails.
struct ShellWindows {
    // The content view of a clip manager window; null: an empty window.
    std::function<QWidget*(const ClipManagerContent&)> clipManagerContent;
    // Toggles the clip manager's sidebar (left) or its right-hand pane.
    std::function<void(QWidget* content)> toggleSidebar;

    std::function<void()> openNoteWindow;
    std::function<void()> captureScreenText;
    // Closes the emoji picker when it is visible, else shows it.
    std::function<void()> toggleEmojiPicker;
    // The preferences window on the pane shown last.
    std::function<void()> showPreferences;
    std::function<void()> showPreferencesAdvanced;
    // The preferences window on a pane (PrefsPane) and, when tab is 0 or
    // more, that tab of the pane (GeneralPrefsTab for the General pane).
    std::function<void(int pane, int tab)> showPreferencesPane;
    // Closes the preferences window; the application in front before gets
    // the focus back.
    std::function<void()> closePreferences;
    std::function<bool()> isPreferencesVisible;
    // The clip browser's settings button: closes the preferences window
    // while it is shown, else opens it on the General pane's clip-browser
    // tab.
    std::function<void()> toggleClipBrowserPreferences;
    std::function<void()> showAIWindow;
    // Closes the AI window when it is visible, else shows it.
    std::function<void()> toggleAIWindow;
    // Closes the service-status window when visible, then shows it.
    std::function<void()> showServiceStatus;

    // A new clip browser along a side ("Left", "Right", "Top/Center",
    // "Bottom"; empty: where its layout puts it).
    std::function<void(const QString& side)> openClipBrowser;
    std::function<void()> closeClipBrowser;
    std::function<bool()> isClipBrowserOpen;
    // The open clip browser takes its window level from "CBShowFrontmost"
    // again (stays in front, or not).
    std::function<void()> applyClipBrowserShowFrontmost;

    // The pop-up copy-to-set (true) or paste-from-set (false) menu at the
    // mouse; onClosed runs when it ends.
    std::function<void(bool copyMenu, std::function<void()> onClosed)> openClipSetMenu;
    std::function<void()> closeClipSetMenu;

    // Runs `proceed` once files can be shared (tells the user itself when
    // not; then `declined` runs instead). It may answer later.
    std::function<void(std::function<void()> proceed, std::function<void()> declined)>
        checkDriveEnabled;
    // The file-sharing window for a file; `ended` (when given) hears whether
    // the file was shared, its link made (true), or not: cancelled, failed,
    // or its window closed first.
    std::function<void(const QString& path, std::function<void(bool shared)> ended)> shareFile;

    // Dictation into the clip manager: starts (true) or stops (false). False
    // when it could not start (the user has been told why).
    std::function<bool(bool start)> setDictation;
    // The text said since the dictation started (what the clip manager puts
    // into the clip on dictationHeard); empty when none runs.
    std::function<QString()> dictationText;
    // The notice shown before dictation starts; returns once the user has
    // read it (it may set "Don'tShowSpeech" itself).
    std::function<void()> showDictationNotice;

    // One console line, once per feature, for a window not yet available.
    static void unavailable(const char* what);
};

// Runs the hook, or says once that the feature is not available yet.
inline bool runOrSay(const std::function<void()>& hook, const char* what)
{
    if (hook) {
        hook();
        return true;
    }
    ShellWindows::unavailable(what);
    return false;
}
