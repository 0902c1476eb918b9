#pragma once

// Internal to the pasteboard backend: reads the clipboard's current owner on a
// connection of its own, with a time budget and a size limit per format.
// Blocking; runs on a worker thread, never on the GUI thread.
//
// A transfer that is given up (the owner too slow, the clipboard changed
// meanwhile) may still be answered later: the owner writes into the window
// that asked. So a given-up transfer retires that window and later requests
// come from a fresh one; a late answer never lands where another copy's data
// is awaited. The retired window stays until its owner is done with it or
// gone: a write into a window that no longer exists is an error, and many
// programs (every one that keeps Xlib's default error handler, xclip among
// them) exit on it, taking the clipboard with them. What comes late is
// thrown away, a transfer in parts taken to its end.

#include "platform/clipboard/ClipboardSnapshot.h"

#include <QHash>

#include <xcb/xcb.h>

#include <deque>
#include <functional>
#include <memory>

class XcbConnection;
struct X11ReadTarget;

class X11SelectionReader {
public:
    struct Limits {
        // Longest wait for the owner's answer to the list of formats and to a
        // format that is no picture, and for each part of such a format sent
        // in parts; an owner that takes longer is abandoned.
        int timeoutMs = 1000;
        // The same for a picture (a raster image, PDF or SVG), which a program
        // often makes only when asked: a large one takes seconds to encode.
        // A transfer in parts waits this long for each part, however many.
        int pictureTimeoutMs = 10000;
        // Larger formats are left out with one console line.
        qint64 maxBytesPerType = qint64(100) * 1024 * 1024;
        // Read the data of a concealed copy too.
        bool fetchConcealed = false;
    };
    // Asked while waiting; true abandons the read (the clipboard changed).
    using CancelCheck = std::function<bool()>;

    // Reads the selection of that name (the clipboard unless told).
    explicit X11SelectionReader(const char* displayName = nullptr,
                                const char* selection = "CLIPBOARD");
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;
    ~X11SelectionReader();

    bool isValid() const;
    // Everything the selection's owner offers, as type identifiers. The change
    // count of the result is left for the caller to set. With an expected
    // owner (the window a change announced), a clipboard another window owns
    // by now gives an incomplete, empty result: that copy is gone, and what
    // is there belongs to a later change. A read cut short (the owner stops
    // answering or goes, the cancel check says the clipboard changed, another
    // window took it) gives an incomplete result with the formats that came
    // whole before, every one of them the owner's own.
    ClipboardSnapshot read(const Limits& limits, const CancelCheck& cancelled = {},
                           xcb_window_t expectedOwner = XCB_WINDOW_NONE);

    // Whether windows of transfers given up still wait for their owners.
    bool awaitsLateAnswers() const { return !m_retired.empty(); }
    // Takes in what owners send late (as read() does while it waits) until
    // wake() is called or no retired window waits any more. Blocking.
    void takeLateAnswers();
    // Ends takeLateAnswers() (or the next one, when none runs). Thread-safe.
    void wake();

private:
    // Replaced: another program took the clipboard before the request
    // reached the owner, so the answer may be of a copy not being read.
    enum class Outcome { Done, Refused, TimedOut, Vanished, Cancelled, TooLarge, Replaced };
    struct Reply {
        QByteArray data;
        xcb_atom_t type = XCB_ATOM_NONE;
    };

    Outcome convert(xcb_atom_t target, int timeoutMs, Reply* reply);
    Outcome transfer(xcb_atom_t target, int timeoutMs, Reply* reply);
    Outcome readIncremental(xcb_atom_t property, int timeoutMs, Reply* reply);
    // A window whose transfer was given up, kept for its owner's late answer.
    struct RetiredWindow {
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_window_t owner = XCB_WINDOW_NONE;
        // The answer comes in parts: each is thrown away as it comes, which
        // asks for the next, until the empty part that ends it.
        bool incremental = false;
    };

    void createWindow();
    void retireWindow();
    void destroyRetired(std::size_t index);
    // Handles an event of a retired window or of its owner's going; false
    // for any other event.
    bool takeLateEvent(const xcb_generic_event_t* event);
    Outcome waitForEvent(const std::function<bool(xcb_generic_event_t*)>& wanted, int timeoutMs);
    bool ownerIsStill() const;
    QList<QByteArray> atomNames(const QByteArray& atomList);
    xcb_atom_t nextProperty();

    std::unique_ptr<XcbConnection> m_x;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    QList<xcb_atom_t> m_properties;
    int m_nextProperty = 0;
    QHash<xcb_atom_t, QByteArray> m_names;
    std::deque<RetiredWindow> m_retired;
    int m_wakeFd = -1;

    // Set for the duration of one read().
    Limits m_limits;
    CancelCheck m_cancelled;
    xcb_window_t m_owner = XCB_WINDOW_NONE;
    QByteArray m_currentTargetName;
    // The transfer under way: its property, whether it comes in parts, and
    // the question for the clipboard's owner sent right behind its request.
    xcb_atom_t m_currentProperty = XCB_ATOM_NONE;
    bool m_incremental = false;
    xcb_get_selection_owner_cookie_t m_askedOwner{};
};
