#pragma once

#include <memory>

// Presses or releases a key on the X server's own keyboard device, as the
// user's hand would (xdotool presses through XTEST, a device of its own,
// which the server treats apart from the user's keyboard). False when the
// server has no such device or refused the event.
bool pressOnKeyboardDevice(unsigned keycode, bool press);

// The same on one connection kept open, for typing at a steady pace.
class KeyboardDevice {
public:
    KeyboardDevice();
    ~KeyboardDevice();
    KeyboardDevice(const KeyboardDevice&) = delete;
    KeyboardDevice& operator=(const KeyboardDevice&) = delete;

    bool isValid() const;
    bool press(unsigned keycode, bool down);
    // Grabs the whole server for this connection (nobody else's requests run
    // until it is let go), or lets it go; returns once the server has done so.
    void grabServer(bool grab);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
