#pragma once

#include <QtGlobal>

#include <functional>

class QObject;

// Synthetic key presses sent to the application that has the keyboard focus,
// as if the user typed them. Keys the user still holds are released first: a
// held modifier is pressed again afterwards, so that a held Shift does not
// turn the paste chord into another one; a held key the chord itself presses
// is not (the server would drop a press of a key that is down, and pressing
// it again would type it). Every call returns false when nothing could be
// sent.
class KeySender {
public:
    // How long a hot key's chord waits for the user to let go of the hot
    // key's keys (afterKeysReleased) before it goes out all the same.
    static constexpr int kHotKeyReleaseWaitMs = 1000;

    virtual ~KeySender() = default;

    // The paste chord of the focused application: Ctrl+V, or that
    // application's own chord where it differs (Ctrl+Shift+V in terminals,
    // where Ctrl+V means something else). Returns once the display server
    // has handed the keys on to the application.
    virtual bool sendPaste() = 0;
    // The copy chord, likewise (Ctrl+C; Ctrl+Shift+C in terminals, where
    // Ctrl+C would interrupt the running program).
    virtual bool sendCopy() = 0;
    // BackSpace, count times; nothing for a count below 1.
    virtual bool sendBackspaces(int count) = 0;
    // One Shift+Space.
    virtual bool sendShiftSpace() = 0;
    // One key, given by its keysym, with Shift when asked: a key the user
    // pressed that was held back from the application, handed on.
    virtual bool sendKey(quint32 keysym, bool shift) = 0;

    // The window keys typed now go into (its top-level; 0 when no program's
    // window has the keyboard): a paste that sends its keys later checks
    // that they still go to the window it was made for.
    virtual quint32 keyboardWindow() = 0;

    // Runs `then` once the user has let go of every key (lock keys aside),
    // at once when none is held, and after timeoutMs at the latest. A hot
    // key's action sends its chord from here: the keys of the hot key,
    // still down when it fires, would change the chord (a held Alt) or
    // swallow it (the server drops a press of a key that is down already).
    // Nothing runs once the context is gone.
    virtual void afterKeysReleased(int timeoutMs, QObject* context, std::function<void()> then) = 0;
};
