#pragma once

// Synthetic key presses sent to the application that has the keyboard focus,
// as if the user typed them. Keys the user still holds are released first and
// pressed again afterwards, so that a held Shift does not turn the paste chord
// into another one. Every call returns false when nothing could be sent.
class KeySender {
public:
    virtual ~KeySender() = default;

    // The paste chord of the focused application: Ctrl+V, or that
    // application's own chord where it differs (Ctrl+Shift+V in terminals,
    // where Ctrl+V means something else).
    virtual bool sendPaste() = 0;
    // The copy chord, likewise (Ctrl+C; Ctrl+Shift+C in terminals, where
    // Ctrl+C would interrupt the running program).
    virtual bool sendCopy() = 0;
    // BackSpace, count times; nothing for a count below 1.
    virtual bool sendBackspaces(int count) = 0;
    // One Shift+Space.
    virtual bool sendShiftSpace() = 0;
};
