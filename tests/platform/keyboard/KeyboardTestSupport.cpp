#include "KeyboardTestSupport.h"

#include "Tools.h"
#include "platform/x11/XcbConnection.h"

#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

bool xdotool(const QStringList& arguments)
{
    const ToolResult result = runTool(QStringLiteral("xdotool"), arguments);
    return result.finished && result.exitCode == 0;
}

bool setLayout(const QString& layout, const QString& variant, const QString& options)
{
    QStringList arguments{QStringLiteral("-layout"), layout};
    arguments << QStringLiteral("-variant") << variant;
    // An empty option first drops those set before.
    arguments << QStringLiteral("-option") << QString();
    if (!options.isEmpty())
        arguments << QStringLiteral("-option") << options;
    const ToolResult result = runTool(QStringLiteral("setxkbmap"), arguments);
    return result.finished && result.exitCode == 0;
}

unsigned modifierState()
{
    XcbConnection x;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(x.get(), xcb_query_pointer(x.get(), x.root()), nullptr);
    const unsigned mask = reply ? reply->mask : 0;
    std::free(reply);
    return mask;
}

bool setLocks(bool capsLock, bool numLock)
{
    const unsigned state = modifierState();
    if (bool(state & 0x2) != capsLock &&
        !xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")}))
        return false;
    if (bool(state & 0x10) != numLock &&
        !xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")}))
        return false;
    return waitFor(
        [&] {
            const unsigned now = modifierState();
            return bool(now & 0x2) == capsLock && bool(now & 0x10) == numLock;
        },
        5000);
}

bool pressOnKeyboardDevice(unsigned keycode, bool press)
{
    XcbConnection x;
    xcb_connection_t* c = x.get();
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    if (!input || !input->present)
        return false;
    std::free(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    xcb_input_xi_query_device_reply_t* devices = xcb_input_xi_query_device_reply(
        c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr);
    if (!devices)
        return false;
    int device = -1;
    for (auto it = xcb_input_xi_query_device_infos_iterator(devices); it.rem;
         xcb_input_xi_device_info_next(&it)) {
        const QByteArray name(xcb_input_xi_device_info_name(it.data),
                              xcb_input_xi_device_info_name_length(it.data));
        if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD && !name.contains("XTEST"))
            device = it.data->deviceid;
    }
    std::free(devices);
    if (device < 0)
        return false;
    // The XInput 1 device key events come right after the extension's first event.
    const uint8_t type = input->first_event + (press ? 1 : 2);
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_test_fake_input_checked(c, type, keycode, XCB_CURRENT_TIME,
                                                         XCB_WINDOW_NONE, 0, 0, device));
    const bool sent = !error;
    std::free(error);
    return sent;
}
