#pragma once

// Internal to the pasteboard backend: the clipboard taken from the program
// with the keyboard focus. That program learns of its loss from an event
// queued behind the others it has not handled yet, and until it has handled
// it, its paste key pastes its own copy from memory (LibreOffice does). A
// _NET_WM_PING sent to its window after the loss is answered once the
// program has come to it, the loss before it: the answer tells a paste that
// it may go. Runs on the selection owner's thread and connection.

#include <QDeadlineTimer>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <optional>

class XcbConnection;

class X11FocusHandover {
public:
    // Whom the clipboard was taken from, as a paste into the program with
    // the keyboard sees it.
    enum class Takeover {
        // Nobody, this process, or a program that doesn't have the keyboard.
        Other,
        // The program with the keyboard, which was sent a ping: its answer
        // comes through pong().
        Pinged,
        // The program with the keyboard, which answers no ping.
        Unpingable,
    };

    explicit X11FocusHandover(const XcbConnection& x);

    // Just before this process takes the clipboard from the window
    // `previous` (asked before: a program may exit as soon as it has lost
    // the clipboard, and with it what the server knows of it).
    Takeover judge(xcb_window_t previous);
    // Right after it took the clipboard with the content of that change
    // count, at that server time: pings the program judged Pinged.
    void ping(qint64 changeCount, xcb_timestamp_t time);
    // The change count whose ping this event answers, if it is that answer.
    std::optional<qint64> pong(const xcb_generic_event_t* event);
    // Whether a ping waits for its answer (and when to give it up).
    bool waiting() const { return m_pinged != XCB_WINDOW_NONE; }
    // Gives up a ping unanswered for long.
    void expire();

private:
    void stopWaiting();

    const XcbConnection& m_x;
    // The window judge() found to ping, until ping().
    xcb_window_t m_toPing = XCB_WINDOW_NONE;
    xcb_window_t m_pinged = XCB_WINDOW_NONE;
    xcb_timestamp_t m_time = XCB_CURRENT_TIME;
    qint64 m_changeCount = 0;
    QDeadlineTimer m_deadline;
};
