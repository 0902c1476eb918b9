/*
 * Sends key events to the X server as if they came from a physical keyboard, through XTEST with a
 * device id. The constructor connects to the display and looks for the device; where a step fails,
 * the id stays -1 and press() returns false. Grabs and key events of one object share its
 * connection, so it can still press keys while it holds the server.
 */
#include "KeyboardDevice.h"

#include <QByteArray>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace {

// A floating device no longer tells by its type that it is a keyboard, so its classes are searched
// for keys.
bool hasKeys(xcb_input_xi_device_info_t* info)
{
    for (auto it = xcb_input_xi_device_info_classes_iterator(info); it.rem;
         xcb_input_device_class_next(&it))
        if (it.data->type == XCB_INPUT_DEVICE_CLASS_TYPE_KEY)
            return true;
    return false;
}

} // namespace

struct KeyboardDevice::Impl {
    xcb_connection_t* c = nullptr;
    int device = -1;
    uint8_t firstEvent = 0;
};

KeyboardDevice::KeyboardDevice() : d(std::make_unique<Impl>())
{
    d->c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(d->c))
        return;
    // This reply belongs to the connection and must not be freed, unlike the others here.
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(d->c, &xcb_input_id);
    if (!input || !input->present)
        return;
    d->firstEvent = input->first_event;
    // The server must be told the client's XInput 2 version before the device query; the answer
    // itself is not needed.
    std::free(
        xcb_input_xi_query_version_reply(d->c, xcb_input_xi_query_version(d->c, 2, 2), nullptr));
    xcb_input_xi_query_device_reply_t* devices = xcb_input_xi_query_device_reply(
        d->c, xcb_input_xi_query_device(d->c, XCB_INPUT_DEVICE_ALL), nullptr);
    if (!devices)
        return;
    for (auto it = xcb_input_xi_query_device_infos_iterator(devices); it.rem;
         xcb_input_xi_device_info_next(&it)) {
        const QByteArray name(xcb_input_xi_device_info_name(it.data),
                              xcb_input_xi_device_info_name_length(it.data));
        // The server's own XTEST devices are passed over. Of several keyboards that match, the
        // last one listed is used.
        if (name.contains("XTEST"))
            continue;
        // A program that grabs the keyboard device (as the program under
        // test does while it holds typing back) detaches it from its master
        // until the grab ends: it is a floating device with keys then.
        if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD ||
            (it.data->type == XCB_INPUT_DEVICE_TYPE_FLOATING_SLAVE && hasKeys(it.data)))
            d->device = it.data->deviceid;
    }
    std::free(devices);
}

KeyboardDevice::~KeyboardDevice()
{
    // A connection that failed must be released as well; xcb_connect() does not return null.
    if (d->c)
        xcb_disconnect(d->c);
}

bool KeyboardDevice::isValid() const
{
    return d->device >= 0;
}

bool KeyboardDevice::press(unsigned keycode, bool down)
{
    if (d->device < 0)
        return false;
    // The XInput 1 device key events come right after the extension's first
    // event.
    const uint8_t type = d->firstEvent + (down ? 1 : 2);
    // The check waits for the server, so the event has been handled or refused on return. With a
    // first event of 66, a press is sent as 67 and a release as 68.
    xcb_generic_error_t* error = xcb_request_check(
        d->c, xcb_test_fake_input_checked(d->c, type, uint8_t(keycode), XCB_CURRENT_TIME,
                                          XCB_WINDOW_NONE, 0, 0, uint8_t(d->device)));
    const bool sent = !error;
    std::free(error);
    return sent;
}

void KeyboardDevice::grabServer(bool grab)
{
    if (!d->c)
        return;
    if (grab)
        xcb_grab_server(d->c);
    else
        xcb_ungrab_server(d->c);
    // The focus is of no interest: waiting for any reply makes sure the server has carried out the
    // grab or its release.
    std::free(xcb_get_input_focus_reply(d->c, xcb_get_input_focus(d->c), nullptr));
}

bool pressOnKeyboardDevice(unsigned keycode, bool press)
{
    // Connects and searches anew for each key; these requests wait while another connection holds
    // the server grabbed.
    KeyboardDevice device;
    return device.press(keycode, press);
}
