/*
 * Asks the X server directly for a window's place, first finding its root and then its geometry
 * relative to that root.
 */
#include "platform/x11/WindowGeometry.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <QGuiApplication>

std::optional<QRect> windowGeometryOnScreen(WId window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window)
        return std::nullopt;
    // The reply names the root of the window's own screen; no reply means the window is gone.
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(
        connection, xcb_query_tree(connection, xcb_window_t(window)), nullptr));
    if (!tree)
        return std::nullopt;
    return X11Windows::rootGeometry(connection, tree->root, xcb_window_t(window));
}
