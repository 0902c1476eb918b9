#pragma once

#include <QList>

struct MonitoredEvent;

// Keys held back from the application that has the keyboard focus: while a
// key is held, its presses (alone or with Shift) come to us instead, and the
// application gets one only when we hand it on (KeySender::sendKey). The key
// monitor holds the keys that end a typed trigger while what was typed spells
// one, so that the expansion reaches the application before the key, and
// before what the user types after it.
class KeyHold {
public:
    virtual ~KeyHold() = default;

    // Holds back these keys (macOS key codes); an empty list lets all go.
    virtual void holdKeys(const QList<int>& keyCodes) = 0;
    // Whether the key press the global monitor reported was held back. The
    // answer is certain: the display server is asked after that press.
    virtual bool wasHeldBack(const MonitoredEvent& event) = 0;
    // From a held-back press on, what the user types next is held back too,
    // so that it comes after whatever the press starts; this types it, in
    // order (after a few seconds it is typed in any case).
    virtual void releaseTyping() = 0;
};
