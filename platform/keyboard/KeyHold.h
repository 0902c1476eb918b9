#pragma once

#include <QList>
#include <QStringList>

struct MonitoredEvent;

// Keys held back from the application that has the keyboard focus: while a
// key is held, its presses (alone or with Shift) come to us instead, and the
// application gets one only when we hand it on. The key monitor holds the
// keys that end a typed trigger while what was typed spells one, and those
// that type the last character of one, so that the expansion reaches the
// application before what the user types after that key.
//
// From a held-back press on, everything the user types waits, on every
// keyboard (the one other programs type through as well: remote desktops,
// on-screen keyboards, typing tools), until releaseTyping() types it, in
// order; our own synthetic keys still reach the application meanwhile. A
// click, or another active window, ends the wait: what was typed before it
// goes to the window it was typed in, or nowhere when another window has
// the keyboard now; what was typed after it goes on in order. However the
// paste it waits for goes, the wait ends at its bound, set when it begins.
class KeyHold {
public:
    virtual ~KeyHold() = default;

    // Holds back these keys (macOS key codes) and the keys that type these
    // characters, in either case; empty lists let all go.
    virtual void holdKeys(const QList<int>& keyCodes, const QStringList& characters) = 0;
    // Whether the key press the global monitor reported was held back. The
    // answer is certain: the display server is asked after that press.
    virtual bool wasHeldBack(const MonitoredEvent& event) = 0;
    // Whether the key event the global monitor reported (a press or a
    // release) reached us while typing was being held (a key typed right
    // after a held-back one): it is typed again in its turn, and the monitor
    // sees it then.
    virtual bool comesAgain(const MonitoredEvent& event) = 0;
    // Types a held-back press as the user made it: the same key, with the
    // modifiers they held; not when the window it was typed into no longer
    // has the keyboard (it is dropped, never typed into another window).
    virtual void handOn(const MonitoredEvent& event) = 0;
    // Once every key now down is let go (a hot key's chord), what the user
    // types next waits as after a held-back press; until then keys pass.
    virtual void holdTypingAfterRelease() = 0;
    // releaseTyping() is to come once a paste under way has been fetched. A
    // target slow to take its keys (a busy machine, a screen reader that
    // answers for each of them) may ask late; what the user typed waits for
    // it, well past the few seconds after which a hold nobody lets go ends.
    virtual void typingWaitsForPaste() = 0;
    // Types what the user typed meanwhile, in order (after a few seconds it
    // is typed in any case, or after half a minute while it waits for a
    // paste).
    virtual void releaseTyping() = 0;
};
