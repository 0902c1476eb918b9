/*
 * Checks DISPLAY first and then opens a trial connection, which it closes at once. It relies on
 * xcb and the environment alone, so no application object is needed.
 */
#include "platform/x11/DisplayServer.h"

#include <xcb/xcb.h>

QString x11DisplayProblem()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            return QStringLiteral("Tessarine needs an X11 session; this is a Wayland session "
                                  "without an X11 display (DISPLAY is not set).");
        return QStringLiteral("Tessarine needs an X11 display, and DISPLAY is not set. "
                              "Start it from a desktop session running X11.");
    }
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    // A failed xcb_connect still returns a connection object, in an error state, and that too has
    // to be disconnected.
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return QStringLiteral("Tessarine can't open the X11 display \"%1\".")
            .arg(QString::fromLocal8Bit(display));
    return {};
}
