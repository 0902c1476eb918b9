/*
 * Works out the room panels take from two sources: the frames of dock windows and the bands that
 * struts reserve. Candidate windows come from the window manager's list and from a walk of the
 * window tree, merged without duplicates. Requests are sent in batches and their replies read
 * afterwards, so a batch costs about one wait for the server. A dock with a strut adds both its
 * frame and its bands, so the resulting rectangles may overlap.
 */
#include "platform/x11/DesktopPanels.h"

#include "platform/x11/XcbReply.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace DesktopPanels {

namespace {

// Window managers put a client inside a frame, and some a frame inside
// another (fluxbox, IceWM): the clients are at most this deep in the tree.
constexpr int kTreeDepth = 3;

// The values of a 32-bit property. A property the window doesn't have comes back with format 0 and
// gives an empty list, as does a failed request.
QList<quint32> values32(const xcb_get_property_reply_t* reply)
{
    QList<quint32> values;
    if (!reply || reply->format != 32)
        return values;
    // The length is in bytes, four to a value.
    const int count = xcb_get_property_value_length(reply) / 4;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values << data[i];
    return values;
}

// The viewable ones of the windows, in their order.
QList<xcb_window_t> viewable(const XcbConnection& x, const QList<xcb_window_t>& windows)
{
    // All requests go out before the first reply is read; asking window by window would cost a
    // round trip each.
    QList<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows)
        cookies << xcb_get_window_attributes(x.get(), window);
    QList<xcb_window_t> result;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(x.get(), cookies.at(i), nullptr));
        // A window destroyed in the meantime has no reply and is left out. Viewable means that the
        // window and all its ancestors are mapped.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            result << windows.at(i);
    }
    return result;
}

// The viewable windows of the tree's first levels under the root.
QList<xcb_window_t> treeWindows(const XcbConnection& x)
{
    QList<xcb_window_t> found;
    QList<xcb_window_t> level{x.root()};
    // Goes level by level: the root's children first, then theirs, then one level more. The root
    // itself is not among the results.
    for (int depth = 0; depth < kTreeDepth && !level.isEmpty(); ++depth) {
        QList<xcb_query_tree_cookie_t> cookies;
        cookies.reserve(level.size());
        for (xcb_window_t window : std::as_const(level))
            cookies << xcb_query_tree(x.get(), window);
        QList<xcb_window_t> children;
        for (const xcb_query_tree_cookie_t& cookie : std::as_const(cookies)) {
            XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.get(), cookie, nullptr));
            if (!tree)
                continue;
            const xcb_window_t* list = xcb_query_tree_children(tree.get());
            const int count = xcb_query_tree_children_length(tree.get());
            for (int i = 0; i < count; ++i)
                children << list[i];
        }
        // Dropping the windows that aren't viewable loses nothing further down, since no
        // descendant of theirs can be viewable.
        level = viewable(x, children);
        found << level;
    }
    return found;
}

} // namespace

QList<QRect> strutBands(const QList<quint32>& strut, const QSize& root)
{
    QList<QRect> bands;
    // Fewer than four values make no strut. An empty root has no edges to lay bands along.
    if (strut.size() < 4 || root.isEmpty())
        return bands;
    const bool partial = strut.size() >= 12;
    // The first and last pixel along an edge `length` long.
    const auto span = [&](int first, int length) -> std::pair<int, int> {
        // The index `first` is where the span's start stands in the strut, with its end right
        // after it. A span of 0 to 0, as left by a program that fills in only the widths, also
        // counts as the whole edge: 0 to 1079 for a length of 1080.
        if (!partial || strut.at(first + 1) <= strut.at(first))
            return {0, length - 1};
        // Both ends are pixels inside the edge, so they are cut to length - 1: on an edge of 1920,
        // a span of 0 to 3839 becomes 0 to 1919.
        return {int(std::min<quint32>(strut.at(first), length - 1)),
                int(std::min<quint32>(strut.at(first + 1), length - 1))};
    };
    const int width = root.width();
    const int height = root.height();
    const auto thickness = [&](int edge, int limit) {
        // Compared as unsigned before the cast, so a huge value is cut to the limit instead of
        // turning negative.
        return int(std::min<quint32>(strut.at(edge), quint32(limit)));
    };
    if (const int left = thickness(0, width); left > 0) {
        const auto [top, bottom] = span(4, height);
        // The span includes its last pixel, hence the + 1.
        bands << QRect(0, top, left, bottom - top + 1);
    }
    if (const int right = thickness(1, width); right > 0) {
        const auto [top, bottom] = span(6, height);
        // A width of 40 on a root 1920 wide starts at x = 1880.
        bands << QRect(width - right, top, right, bottom - top + 1);
    }
    // With a root of 1920 by 1080, a top width of 30 and a span of 0 to 1919, the band is 1920 by
    // 30 at (0, 0).
    if (const int top = thickness(2, height); top > 0) {
        const auto [first, last] = span(8, width);
        bands << QRect(first, 0, last - first + 1, top);
    }
    if (const int bottom = thickness(3, height); bottom > 0) {
        const auto [first, last] = span(10, width);
        // A width of 48 on a root 1080 high starts at y = 1032.
        bands << QRect(first, height - bottom, last - first + 1, bottom);
    }
    return bands;
}

QList<QRect> panels(const XcbConnection& x)
{
    QList<QRect> result;
    if (!x.isValid())
        return result;
    // The indexes below follow the order of this list.
    const QList<xcb_atom_t> atoms =
        x.atoms({"_NET_CLIENT_LIST", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK",
                 "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"});
    const xcb_atom_t clientList = atoms.at(0);
    const xcb_atom_t windowType = atoms.at(1);
    const xcb_atom_t dock = atoms.at(2);
    const xcb_atom_t strutPartial = atoms.at(3);
    const xcb_atom_t strut = atoms.at(4);

    QList<xcb_window_t> listed;
    const QByteArray list = x.property(x.root(), clientList, XCB_ATOM_WINDOW);
    // The property arrives as bytes, so each id is copied out rather than read through a cast
    // pointer. An incomplete id at the end is ignored.
    for (qsizetype i = 0; i + 4 <= list.size(); i += 4) {
        xcb_window_t window = XCB_WINDOW_NONE;
        std::memcpy(&window, list.constData() + i, 4);
        listed << window;
    }
    QList<xcb_window_t> windows = viewable(x, listed);
    // The tree walk also meets windows from the client list; taking them twice would repeat their
    // frames and bands.
    QSet<xcb_window_t> seen(windows.begin(), windows.end());
    for (xcb_window_t window : treeWindows(x)) {
        if (!seen.contains(window)) {
            seen.insert(window);
            windows << window;
        }
    }

    // The three requests pending for one window; the reply loop below reads them at the same
    // index.
    struct Asked {
        xcb_get_property_cookie_t type;
        xcb_get_property_cookie_t partial;
        xcb_get_property_cookie_t whole;
    };
    QList<Asked> asked;
    asked.reserve(windows.size());
    // The last argument is a limit in 32-bit units: up to 32 window types, the 12 values of a
    // partial strut and the 4 of a plain one.
    for (xcb_window_t window : std::as_const(windows))
        asked << Asked{xcb_get_property(x.get(), 0, window, windowType, XCB_ATOM_ATOM, 0, 32),
                       xcb_get_property(x.get(), 0, window, strutPartial, XCB_ATOM_CARDINAL, 0, 12),
                       xcb_get_property(x.get(), 0, window, strut, XCB_ATOM_CARDINAL, 0, 4)};
    const QSize root(x.screen()->width_in_pixels, x.screen()->height_in_pixels);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        // All three replies are collected for every window, even when the plain strut turns out
        // not to be needed.
        XcbReply<xcb_get_property_reply_t> type(
            xcb_get_property_reply(x.get(), asked.at(i).type, nullptr));
        XcbReply<xcb_get_property_reply_t> partial(
            xcb_get_property_reply(x.get(), asked.at(i).partial, nullptr));
        XcbReply<xcb_get_property_reply_t> whole(
            xcb_get_property_reply(x.get(), asked.at(i).whole, nullptr));
        const QList<quint32> types = values32(type.get());
        // A window may name several types in order of preference; the dock type counts wherever it
        // stands.
        if (types.contains(dock)) {
            if (const std::optional<QRect> frame =
                    X11Windows::rootGeometry(x.get(), x.root(), windows.at(i));
                frame && !frame->isEmpty())
                result << *frame;
        }
        // A complete partial strut wins over the plain one, because it also says which part of the
        // edge is taken. With fewer than 12 values the plain strut is used, and if that is absent
        // too, no band is added.
        const QList<quint32> partialStrut = values32(partial.get());
        result << strutBands(partialStrut.size() >= 12 ? partialStrut : values32(whole.get()),
                             root);
    }
    return result;
}

} // namespace DesktopPanels
