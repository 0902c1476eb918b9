#pragma once

#include <QSet>

#include <xcb/xcb.h>

#include <cstdint>

// The keys the X server has down, asked on a connection (one round trip).
namespace X11KeysDown {

// The keys set in a 256-bit key vector, as the server's answers carry them.
QSet<quint32> inVector(const uint8_t (&keys)[32]);
// As the core keyboard has them.
QSet<quint32> onServer(xcb_connection_t* c);
// As one input device has them (the XTEST keyboard, say).
QSet<quint32> onDevice(xcb_connection_t* c, uint8_t device);
// Lets a key up through XTEST that is down on the server although the
// application with the keyboard never got its press (a grab of ours caught
// it): the release goes to this connection, behind a grab of the keyboard
// for that moment, not to the application, which would get a release
// without a press. Sent, not waited for.
void liftUnseen(xcb_connection_t* c, xcb_window_t root, quint32 keycode);

} // namespace X11KeysDown
