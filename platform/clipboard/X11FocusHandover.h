#pragma once

// Internal to the pasteboard backend: what the program with the keyboard
// focus has handled, told by a _NET_WM_PING sent to its window, which it
// answers once it has come to it, the events before it first.
//
// - The clipboard taken from it: it learns of its loss from an event queued
//   behind the others it has not handled yet, and until it has handled it,
//   its paste key pastes its own copy from memory (LibreOffice does). The
//   answer to a ping sent after the loss tells a paste that it may go.
// - The paste keys sent to it: the answer to a ping sent after them, with no
//   request for the content before it, tells that it handled them without
//   fetching anything (Ctrl+V scrolls in Emacs); no answer yet tells that it
//   is behind.
//
// Runs on the selection owner's thread and connection.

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

    // Right after the paste keys for the content of that change count have
    // reached the program with the keyboard: pings it. False when no
    // program's window has the keyboard or it answers no ping.
    bool pingAfterPaste(qint64 changeCount, xcb_timestamp_t time);
    // A program asked for our content through that window: when it is the
    // one pinged after the paste keys, it is fetching (whatever it answers
    // later, it did not pass over the paste).
    void requestFrom(xcb_window_t requestor);
    bool awaitsPasteAnswer() const { return m_pasted.window != XCB_WINDOW_NONE; }

    // What an event that answers one of our pings tells.
    struct Answer {
        enum class Kind {
            // The program handled the loss of the clipboard (see ping()).
            LetGo,
            // It handled the paste keys without asking for the content.
            PasteNotFetched,
        };
        Kind kind = Kind::LetGo;
        qint64 changeCount = 0;
    };
    // What the event tells, if it is such an answer and tells anything (the
    // answer of a program that fetched after the paste keys tells nothing).
    std::optional<Answer> pong(const xcb_generic_event_t* event);
    // Whether a ping waits for its answer (and when to give it up).
    bool waiting() const;
    // Gives up pings unanswered for long.
    void expire();

private:
    struct Ping {
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        qint64 changeCount = 0;
        QDeadlineTimer deadline;
        // After the paste keys: a request came from the program first.
        bool requested = false;
    };
    void send(Ping& ping, xcb_window_t window, qint64 changeCount, xcb_timestamp_t time);
    bool answers(const Ping& ping, const xcb_client_message_event_t* message) const;
    void stopWaiting(Ping& ping);
    void followRoot();

    const XcbConnection& m_x;
    // The window judge() found to ping, until ping().
    xcb_window_t m_toPing = XCB_WINDOW_NONE;
    Ping m_letGo;
    Ping m_pasted;
    bool m_followsRoot = false;
};
