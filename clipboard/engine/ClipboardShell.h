#pragma once

#include <QString>

// What the clipboard engine asks of the application shell: the clip browser
// at a screen edge, the copy feedback, the actions of the two hot keys that
// step aside for the engine's own key presses, and file sharing. Until the
// shell plugs itself in, the engine prints one console line where a window
// would open.
class ClipboardShell {
public:
    virtual ~ClipboardShell() = default;

    // Opens the clip browser along a side: "Left", "Right", "Top/Center" or
    // "Bottom".
    virtual void openClipBrowserWithPosition(const QString& side) = 0;
    virtual bool isClipBrowserOpen() const = 0;
    virtual void closeClipBrowser() = 0;

    // The flash of the status button and the copy sound.
    virtual void showCopyFeedback() = 0;

    // The actions of the hot keys "TessarinePasteHotKey" and "CopyHOTKEY".
    virtual void pasteHotKeyActionMenu() = 0;
    virtual void copyHotKeyActionMenu() = 0;

    // Opens the file-sharing window for a file.
    virtual void shareFile(const QString& path) = 0;
};
