#include "platform/keyboard/X11KeysDown.h"

#include "platform/x11/XcbReply.h"

#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace X11KeysDown {

QSet<quint32> inVector(const uint8_t (&keys)[32])
{
    QSet<quint32> down;
    for (quint32 keycode = 8; keycode < 256; ++keycode)
        if (keys[keycode / 8] & (1 << (keycode % 8)))
            down.insert(keycode);
    return down;
}

QSet<quint32> onServer(xcb_connection_t* c)
{
    XcbReply<xcb_query_keymap_reply_t> reply(
        xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    return reply ? inVector(reply->keys) : QSet<quint32>();
}

QSet<quint32> onDevice(xcb_connection_t* c, uint8_t device)
{
    XcbReply<xcb_input_query_device_state_reply_t> state(
        xcb_input_query_device_state_reply(c, xcb_input_query_device_state(c, device), nullptr));
    if (!state)
        return {};
    for (auto it = xcb_input_query_device_state_classes_iterator(state.get()); it.rem;
         xcb_input_input_state_next(&it))
        if (it.data->class_id == XCB_INPUT_INPUT_CLASS_KEY)
            return inVector(reinterpret_cast<const xcb_input_key_state_t*>(it.data)->keys);
    return {};
}

void liftUnseen(xcb_connection_t* c, xcb_window_t root, quint32 keycode)
{
    // Requests of one connection run in order, and XTEST hands its event on
    // while it handles the request: the grab holds it. Should another
    // program hold the keyboard, the release goes to that one.
    xcb_discard_reply(
        c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
               .sequence);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, uint8_t(keycode), XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0,
                        0, 0);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
}

} // namespace X11KeysDown
