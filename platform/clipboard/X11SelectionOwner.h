#pragma once

// Internal to the pasteboard backend: the thread that watches who owns the
// clipboard (XFixes) and serves our own content to other programs, on an X
// connection of its own, so a busy GUI thread never delays either. Another
// selection (the primary one) is served the same way when named.

#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/X11FocusHandover.h"

#include <functional>
#include <memory>
#include <optional>

class X11SelectionOwner {
public:
    enum class ForeignChange {
        Copied,      // another program took the clipboard
        Cleared,     // the clipboard was emptied on purpose
        OwnerExited, // the owner went away and its content was not kept
    };
    struct KeptContent {
        ClipboardContent content;
        qint64 changeCount = 0;
    };
    // Called on the owner thread.
    struct Callbacks {
        // With the window that owns the clipboard now (none when it was
        // emptied or its owner went).
        std::function<void(ForeignChange, quint32 ownerWindow)> foreignChange;
        // The program with the keyboard focus (the one a paste is for)
        // fetched data of the content written at that count. Others that
        // read each new copy as it comes (screen readers, clipboard
        // managers) are not told of.
        std::function<void(qint64 changeCount)> fetched;
        // The owner of the current copy exited: the content to keep serving
        // in its place, if any.
        std::function<std::optional<KeptContent>()> contentToKeep;
        // The program with the keyboard, from which the content written at
        // that count took the clipboard, has handled its loss (see
        // X11FocusHandover). Without it, no program is asked.
        std::function<void(qint64 changeCount)> caughtUp;
        // After pingAfterPaste(): the program with the keyboard handled the
        // paste keys without asking for the content written at that count
        // (it answered the ping first)...
        std::function<void(qint64 changeCount)> pasteNotFetched;
        // ...or it can't be asked (no program's window has the keyboard, or
        // it answers no ping).
        std::function<void(qint64 changeCount)> pasteUnasked;
    };
    using Takeover = X11FocusHandover::Takeover;

    explicit X11SelectionOwner(Callbacks callbacks, const char* displayName = nullptr,
                               const char* selection = "CLIPBOARD");
    X11SelectionOwner(const X11SelectionOwner&) = delete;
    X11SelectionOwner& operator=(const X11SelectionOwner&) = delete;
    ~X11SelectionOwner();

    bool isValid() const;
    // Whether another program owned the clipboard when this started.
    bool foreignOwnerAtStart() const;
    // Takes the clipboard and serves this content (an empty content serves
    // nothing: a deliberate clear). Thread-safe; returns once the X server
    // has made this process the owner (after a second at most), so a paste
    // key sent next finds the content. `count` gives the content its change
    // count; it is called at once, at a moment when no change of another
    // program can be reported, so a change the server makes before ours is
    // never reported after it. Says whom it took the clipboard from: the
    // program with the keyboard, once it has handled that, is reported to
    // caughtUp.
    Takeover own(const ClipboardContent& content, const std::function<qint64()>& count);
    // Lets the selection go (no owner) while this process owns it; returns
    // once that is done, as own() does.
    void release();
    // The paste keys for the content of that count have reached the program
    // with the keyboard: it is pinged, and its answer, or that it can't be
    // asked, reported (pasteNotFetched, pasteUnasked). Thread-safe; does not
    // wait.
    void pingAfterPaste(qint64 changeCount);

private:
    class Thread;
    std::unique_ptr<Thread> m_thread;
};
