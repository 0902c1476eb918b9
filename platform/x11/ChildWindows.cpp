/*
 * Takes the direct children of a window away from it, using one tree query and then an unmap and a
 * reparent for each child.
 */
#include "platform/x11/ChildWindows.h"

#include "platform/x11/XcbReply.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

void releaseChildWindows(WId parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !parent)
        return;
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(
        connection, xcb_query_tree(connection, xcb_window_t(parent)), nullptr));
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        // Reparenting a mapped window maps it again, so without this step the child would appear
        // on the desktop.
        xcb_unmap_window(connection, children[i]);
        xcb_reparent_window(connection, children[i], tree->root, 0, 0);
    }
    xcb_flush(connection);
}
