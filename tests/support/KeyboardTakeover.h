#pragma once

#include <memory>

// Another X client that takes the whole keyboard for a moment right after a
// key press, as a window manager or a launcher that acts on a key does. It
// watches on a thread of its own and asks as soon as the press is seen, again
// and again until it is let in: its grab comes right after the program that
// grabbed the press has let go of it, before what that program does next.
class KeyboardTakeover {
public:
    // Watches from now on; takes the keyboard after the `presses`-th key
    // press (of any key, on any keyboard) and holds it for holdMs.
    KeyboardTakeover(int presses, int holdMs);
    ~KeyboardTakeover();
    KeyboardTakeover(const KeyboardTakeover&) = delete;
    KeyboardTakeover& operator=(const KeyboardTakeover&) = delete;

    // Waits until it has let go again; true when it held the keyboard.
    bool waitUntilDone(int timeoutMs);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
