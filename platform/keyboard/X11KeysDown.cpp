#include "platform/keyboard/X11KeysDown.h"

#include "platform/x11/XcbReply.h"

#include <xcb/xinput.h>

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

} // namespace X11KeysDown
