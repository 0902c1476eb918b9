/*
 * Takes an X selection for this process, serves its content to programs that ask for it and
 * reports when others take it. Callers queue commands under a lock and wake a thread through a
 * pipe; that thread does the X traffic, and own() and release() wait briefly for it. Its loop
 * handles events first, then commands, then deadlines, and sleeps in poll(). A request is answered
 * from the content held at that moment, at once or in parts as the requestor deletes each one.
 * Callbacks for fetches, losses and ping answers run on that thread.
 */
#include "platform/clipboard/X11SelectionOwner.h"

#include "platform/clipboard/X11TargetMap.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <QDeadlineTimer>
#include <QHash>

#include <xcb/xfixes.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using EventPointer = XcbReply<xcb_generic_event_t>;

// Larger replies go in parts (INCR) of this size.
constexpr int kChunkBytes = 256 * 1024;
// A requestor that stops taking parts for this long is given up.
constexpr int kTransferTimeoutMs = 5000;

int responseType(const xcb_generic_event_t* event)
{
    // The top bit marks events sent by another client with SendEvent. Client messages arrive that
    // way: 161 becomes 33, XCB_CLIENT_MESSAGE, and would match no case with the bit left in.
    return event->response_type & ~0x80;
}

// What we serve while we own the clipboard.
struct OwnedContent {
    ClipboardContent content;
    qint64 changeCount = 0;
    // Requests stamped earlier than this are refused, as they were meant for the owner before us.
    // XCB_CURRENT_TIME here, when the server's time could not be had, turns that check off.
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    // The three lists run in parallel: entry i of targetAtoms and of propertyTypes belongs to
    // offer i, and the replies are keyed by the same i. They must be filled together and in the
    // same order.
    QList<X11Offer> offers;
    QList<xcb_atom_t> targetAtoms;
    QList<xcb_atom_t> propertyTypes;
    // Encoded replies, made on first request.
    QHash<int, std::optional<QByteArray>> replies;
};

// A reply under way in parts. It holds its own data and change count, so it goes on unharmed when
// the clipboard is lost or gets new content before the requestor has taken everything.
struct Transfer {
    xcb_window_t requestor = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray data;
    // Bytes already written to the requestor; once it equals the data's size, the next part is the
    // empty one that ends the transfer.
    qsizetype offset = 0;
    qint64 changeCount = 0;
    // Whether its end is the paste's fetch (see Callbacks::fetched).
    bool byFocusedProgram = true;
    // Set anew with each part, so it limits the requestor's pause between parts and not the whole
    // transfer.
    QDeadlineTimer deadline;
};

} // namespace

class X11SelectionOwner::Thread {
public:
    Thread(Callbacks callbacks, const char* displayName, const char* selection);
    ~Thread();

    // Set before the thread starts and not changed afterwards, so callers may read it without the
    // lock.
    bool isValid() const { return m_valid; }
    bool foreignOwnerAtStart() const { return m_foreignAtStart; }
    Takeover own(const ClipboardContent& content, const std::function<qint64()>& count);
    void release();
    void pingAfterPaste(qint64 changeCount);

private:
    // One entry of the queue. With none of the three flags set it is an ownership command, which
    // takes the clipboard with this content and count.
    struct Command {
        bool quit = false;
        ClipboardContent content;
        qint64 changeCount = 0;
        bool release = false;
        // Whom an ownership command took the clipboard from (set under the
        // lock before the command counts as carried out).
        std::shared_ptr<Takeover> takeover;
        // Pings the program with the keyboard after a paste's keys; not
        // waited for.
        bool pingAfterPaste = false;
    };

    // Gives the command just queued under the lock to the thread and waits
    // (a second at most) until it is carried out.
    void waitUntilCarriedOut(std::unique_lock<std::mutex>& lock);

    void run();
    void wake();
    void handle(xcb_generic_event_t* event);
    void handleOwnerChange(const xcb_xfixes_selection_notify_event_t* event);
    void handleRequest(const xcb_selection_request_event_t* request);
    void handlePropertyNotify(const xcb_property_notify_event_t* event);
    // With whether the requestor is the program with the keyboard focus,
    // asked of the server once per request and only for data.
    bool serve(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property,
               std::optional<bool>& byFocusedProgram);
    // Asks the server and waits for its reply. m_owned can't tell this alone, as the event of a
    // loss may still be unread.
    bool ownsClipboardNow();
    xcb_window_t clipboardOwner();
    void reportForeignChange(ForeignChange change, xcb_window_t owner = XCB_WINDOW_NONE);
    bool takeOwnership(const ClipboardContent& content, qint64 changeCount, xcb_timestamp_t time);
    // Reads events while it waits and puts the others into m_deferred, so events may be waiting
    // there after any call.
    xcb_timestamp_t serverTime();
    void finishTransfer(qsizetype index, bool fetched);
    void expireTransfers();

    // foreignChange, fetched and contentToKeep are called without a check and must be set;
    // caughtUp, pasteUnasked and pasteNotFetched may be empty. Those run on the thread must not
    // call own() or release(): the thread would be waiting for itself.
    Callbacks m_callbacks;
    // Once the thread runs, it alone uses the connection; the destructor uses it again after the
    // join. It is declared before m_handover, which is built with a reference to it.
    XcbConnection m_x;
    bool m_valid = false;
    bool m_foreignAtStart = false;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_timestamp = XCB_ATOM_NONE;
    xcb_atom_t m_multiple = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    xcb_atom_t m_atomPair = XCB_ATOM_NONE;
    xcb_atom_t m_timeProperty = XCB_ATOM_NONE;
    uint8_t m_xfixesEvent = 0;
    int m_chunkBytes = kChunkBytes;

    // Null while we have nothing to serve. It is set only after the server has confirmed us as the
    // owner.
    std::shared_ptr<OwnedContent> m_owned;
    // Data the program with the keyboard focus fetched in the request under
    // way: told once the requestor has been answered.
    std::optional<qint64> m_fetchedNow;
    QList<Transfer> m_transfers;
    // Events read by serverTime() while it waited for its own. They are older than what is still
    // to be read, so run() handles them first.
    std::deque<EventPointer> m_deferred;
    X11FocusHandover m_handover{m_x};

    // Guards the command queue, both counters and the Takeover values that commands point to.
    std::mutex m_lock;
    std::deque<Command> m_commands;
    // Ownership commands handed in and carried out: own() returns once the
    // X server has made us the owner, so a paste key sent right after it
    // finds our content.
    quint64 m_commandsGiven = 0;
    quint64 m_commandsDone = 0;
    std::condition_variable m_commandDone;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::thread m_thread;
};

X11SelectionOwner::Thread::Thread(Callbacks callbacks, const char* displayName,
                                  const char* selection)
    : m_callbacks(std::move(callbacks)), m_x(displayName)
{
    // Each early return from here on leaves m_valid false and no thread started; the public
    // methods then do without the server.
    if (!m_x.isValid())
        return;
    xcb_connection_t* c = m_x.get();
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) {
        qWarning("The X server has no XFIXES extension: clipboard changes can't be followed");
        return;
    }
    m_xfixesEvent = xfixes->first_event;
    // XFIXES wants the client to state its version before it makes other requests of the
    // extension, so this comes before the selection is watched.
    XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    if (!version)
        return;

    const QList<xcb_atom_t> atoms = m_x.atoms({selection, "TARGETS", "TIMESTAMP", "MULTIPLE",
                                               "INCR", "ATOM_PAIR", "_TESSARINE_CLIPBOARD_TIME"});
    // The positions follow the list of names above; a name added in the middle shifts all that
    // come after it.
    m_clipboard = atoms.at(0);
    m_targets = atoms.at(1);
    m_timestamp = atoms.at(2);
    m_multiple = atoms.at(3);
    m_incr = atoms.at(4);
    m_atomPair = atoms.at(5);
    m_timeProperty = atoms.at(6);

    // The server gives its limit in units of four bytes, and 1024 bytes are left for the request's
    // header. A limit of 65535 units is 262140 bytes, which makes parts of 261116; with a larger
    // limit the parts stay at 262144.
    const uint32_t maxRequestBytes = xcb_get_maximum_request_length(c) * 4;
    m_chunkBytes = int(std::min<uint32_t>(kChunkBytes, maxRequestBytes - 1024));

    m_window = xcb_generate_id(c);
    // serverTime() waits for a property event on this window and would run into its timeout
    // without this mask.
    const uint32_t values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_x.root(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
    // Watched before the owner is asked for below, so a change after that answer still comes as an
    // event.
    xcb_xfixes_select_selection_input(c, m_window, m_clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_clipboard), nullptr));
    m_foreignAtStart = owner && owner->owner != XCB_WINDOW_NONE;

    // Non-blocking at both ends: the thread can read until the pipe is empty without getting
    // stuck, and a caller never hangs on a full one.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
    m_valid = true;
    m_thread = std::thread([this] { run(); });
}

X11SelectionOwner::Thread::~Thread()
{
    // A thread exists only when the constructor got to its end. The quit command goes behind those
    // already queued, so they are carried out first while the connection works.
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_lock);
            m_commands.push_back(Command{true, {}, 0, false, {}});
        }
        wake();
        m_thread.join();
    }
    if (m_wakeRead >= 0)
        ::close(m_wakeRead);
    if (m_wakeWrite >= 0)
        ::close(m_wakeWrite);
    // Only after the join, as the thread uses this window until then. With the window gone, the
    // server drops any selection it still owned.
    if (m_window != XCB_WINDOW_NONE && m_x.isValid()) {
        xcb_destroy_window(m_x.get(), m_window);
        m_x.flush();
    }
}

X11SelectionOwner::Takeover X11SelectionOwner::Thread::own(const ClipboardContent& content,
                                                           const std::function<qint64()>& count)
{
    // The count is taken even when nothing can be served, so the caller's counting goes on as it
    // would after a real change.
    if (!m_valid) {
        count();
        return Takeover::Other;
    }
    std::unique_lock lock(m_lock);
    // Shared with the command, because the wait below may end before the thread gets to it; the
    // thread then still has a valid place to write to. The caller gets Other in that case.
    auto takeover = std::make_shared<Takeover>(Takeover::Other);
    // The count is taken under the lock, before the command is given.
    m_commands.push_back(Command{false, content, count(), false, takeover});
    waitUntilCarriedOut(lock);
    return *takeover;
}

void X11SelectionOwner::Thread::release()
{
    if (!m_valid)
        return;
    std::unique_lock lock(m_lock);
    m_commands.push_back(Command{false, {}, 0, true, {}});
    waitUntilCarriedOut(lock);
}

void X11SelectionOwner::Thread::pingAfterPaste(qint64 changeCount)
{
    // Told at once on the caller's thread, as no ping can be sent. Otherwise the result comes
    // later through the callbacks, on the selection's thread.
    if (!m_valid) {
        if (m_callbacks.pasteUnasked)
            m_callbacks.pasteUnasked(changeCount);
        return;
    }
    {
        std::lock_guard lock(m_lock);
        Command command;
        command.changeCount = changeCount;
        command.pingAfterPaste = true;
        // m_commandsGiven is left as it is, and run() doesn't count this command as done either.
        // Counting it on one side only would make own() return too early or wait out its second.
        m_commands.push_back(std::move(command));
    }
    wake();
}

void X11SelectionOwner::Thread::waitUntilCarriedOut(std::unique_lock<std::mutex>& lock)
{
    // Commands are carried out in the order they were queued, so a plain count is enough: the
    // command that raises this to 3 is done once m_commandsDone reaches 3.
    const quint64 given = ++m_commandsGiven;
    wake();
    // A bounded wait: a stuck server never freezes the caller for long.
    m_commandDone.wait_for(lock, std::chrono::seconds(1), [&] { return m_commandsDone >= given; });
}

void X11SelectionOwner::Thread::wake()
{
    // The byte's value means nothing. If the pipe is full the write fails, but the unread bytes in
    // it wake the thread anyway.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite, &byte, 1);
}

void X11SelectionOwner::Thread::run()
{
    xcb_connection_t* c = m_x.get();
    for (;;) {
        while (!m_deferred.empty()) {
            EventPointer event = std::move(m_deferred.front());
            m_deferred.pop_front();
            handle(event.get());
        }
        while (EventPointer event{xcb_poll_for_event(c)})
            handle(event.get());

        std::deque<Command> commands;
        {
            // Held only for the swap: carrying out a command talks to the server, and callers must
            // be able to queue more meanwhile.
            std::lock_guard lock(m_lock);
            commands.swap(m_commands);
        }
        for (Command& command : commands) {
            if (command.quit)
                return;
            if (command.pingAfterPaste) {
                // Not an ownership command: nobody waits for it.
                if (!m_handover.pingAfterPaste(command.changeCount, serverTime()) &&
                    m_callbacks.pasteUnasked)
                    m_callbacks.pasteUnasked(command.changeCount);
                continue;
            }
            if (command.release) {
                // Given up only if the server still names us as the owner; otherwise this would
                // empty a selection that another program has just made.
                if (m_owned && ownsClipboardNow())
                    xcb_set_selection_owner(c, XCB_WINDOW_NONE, m_clipboard, serverTime());
                m_owned.reset();
            } else {
                // Whom it is taken from, asked first: a program may exit as
                // soon as it has lost it.
                const xcb_window_t previous = clipboardOwner();
                Takeover takeover = Takeover::Other;
                // Without a caughtUp callback nobody would hear the answer, so no program is
                // judged; X11PrimaryLoan sets none. Taking the clipboard from ourselves needs no
                // ping either.
                if (m_callbacks.caughtUp && previous != m_window)
                    takeover = m_handover.judge(previous);
                const xcb_timestamp_t time = serverTime();
                if (takeOwnership(command.content, command.changeCount, time))
                    m_handover.ping(command.changeCount, time);
                else
                    takeover = Takeover::Other;
                // Written before the command counts as done, so own() finds it when it wakes. The
                // lock must end with this branch, as the block below takes the same mutex again.
                std::lock_guard lock(m_lock);
                if (command.takeover)
                    *command.takeover = takeover;
            }
            {
                std::lock_guard lock(m_lock);
                // Counted whether or not the clipboard could be taken: the caller waits for the
                // attempt.
                ++m_commandsDone;
            }
            m_commandDone.notify_all();
        }
        expireTransfers();
        m_handover.expire();
        xcb_flush(c);
        if (xcb_connection_has_error(c))
            return;
        // The replies awaited during a command may have brought events along that poll() would no
        // longer announce, so the loop goes round once more before it sleeps.
        if (!commands.empty() || !m_deferred.empty())
            continue;
        // Anything a reply brought along is queued already; handle it first.
        if (EventPointer event{xcb_poll_for_queued_event(c)}) {
            handle(event.get());
            continue;
        }

        pollfd descriptors[] = {{m_x.fileDescriptor(), POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        // With no transfer and no ping waiting, nothing can expire and the thread sleeps until
        // something arrives. Otherwise it looks every 500 ms, so a requestor that stops is dropped
        // about 5 to 5.5 seconds after its last part.
        const int timeout = m_transfers.isEmpty() && !m_handover.waiting() ? -1 : 500;
        if (::poll(descriptors, 2, timeout) < 0 && errno != EINTR)
            return;
        if (descriptors[1].revents & POLLIN) {
            char buffer[64];
            while (::read(m_wakeRead, buffer, sizeof buffer) > 0) {
            }
        }
        if (descriptors[0].revents & (POLLERR | POLLHUP))
            return;
    }
}

void X11SelectionOwner::Thread::handle(xcb_generic_event_t* event)
{
    const int type = responseType(event);
    // The server assigns the extension's event numbers at run time, so this one can't be a case of
    // the switch.
    if (m_xfixesEvent != 0 && type == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        handleOwnerChange(reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event));
        return;
    }
    switch (type) {
    case XCB_SELECTION_REQUEST:
        handleRequest(reinterpret_cast<xcb_selection_request_event_t*>(event));
        break;
    case XCB_SELECTION_CLEAR: {
        // A loss that came while we took the clipboard again is over already.
        auto* clear = reinterpret_cast<xcb_selection_clear_event_t*>(event);
        if (clear->selection == m_clipboard && clear->owner == m_window && !ownsClipboardNow())
            m_owned.reset();
        break;
    }
    case XCB_PROPERTY_NOTIFY:
        handlePropertyNotify(reinterpret_cast<xcb_property_notify_event_t*>(event));
        break;
    case XCB_CLIENT_MESSAGE:
        if (const std::optional<X11FocusHandover::Answer> answer = m_handover.pong(event)) {
            if (answer->kind == X11FocusHandover::Answer::Kind::LetGo && m_callbacks.caughtUp)
                m_callbacks.caughtUp(answer->changeCount);
            else if (answer->kind == X11FocusHandover::Answer::Kind::PasteNotFetched &&
                     m_callbacks.pasteNotFetched)
                m_callbacks.pasteNotFetched(answer->changeCount);
        }
        break;
    default:
        break; // errors of requests to windows that went away, and the like
    }
}

void X11SelectionOwner::Thread::handleOwnerChange(const xcb_xfixes_selection_notify_event_t* event)
{
    if (event->selection != m_clipboard || event->owner == m_window)
        return; // our own ownership was counted when it was written
    // A change the server made before we took the clipboard again, seen only
    // now (it came while we were taking it): overtaken, no change any more.
    if (m_owned && ownsClipboardNow())
        return;
    // Cleared before contentToKeep() is asked: the selection is no longer ours, and
    // takeOwnership() sets it again if there is something to keep.
    m_owned.reset();
    switch (event->subtype) {
    case XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER:
        reportForeignChange(event->owner != XCB_WINDOW_NONE ? ForeignChange::Copied
                                                            : ForeignChange::Cleared,
                            event->owner);
        break;
    case XCB_XFIXES_SELECTION_EVENT_SELECTION_WINDOW_DESTROY:
    case XCB_XFIXES_SELECTION_EVENT_SELECTION_CLIENT_CLOSE: {
        // The content survives the program that copied it.
        const std::optional<KeptContent> kept = m_callbacks.contentToKeep();
        // Taken at the time of the exit, not at the current time. If another program has taken the
        // clipboard later than that, the server ignores our request, takeOwnership() returns false
        // and that program keeps it.
        if (kept && takeOwnership(kept->content, kept->changeCount, event->timestamp))
            break;
        reportForeignChange(ForeignChange::OwnerExited);
        break;
    }
    default:
        break;
    }
}

bool X11SelectionOwner::Thread::ownsClipboardNow()
{
    return clipboardOwner() == m_window;
}

xcb_window_t X11SelectionOwner::Thread::clipboardOwner()
{
    xcb_connection_t* c = m_x.get();
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_clipboard), nullptr));
    // A failed reply counts as no owner, so ownsClipboardNow() is then false, as our window is
    // never XCB_WINDOW_NONE.
    return owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
}

void X11SelectionOwner::Thread::reportForeignChange(ForeignChange change, xcb_window_t owner)
{
    // While a write of ours waits to be carried out, the server will make us
    // the owner after this change: it is overtaken before anyone could read
    // it. Its count would otherwise come after the one our write was given.
    std::lock_guard lock(m_lock);
    if (m_commandsGiven > m_commandsDone)
        return;
    // Called with the lock held, so a count taken in the callback can't fall between the count and
    // the queueing of an own(). The callback must not call own(), release() or pingAfterPaste(),
    // which would lock the same mutex again.
    m_callbacks.foreignChange(change, owner);
}

bool X11SelectionOwner::Thread::takeOwnership(const ClipboardContent& content, qint64 changeCount,
                                              xcb_timestamp_t time)
{
    xcb_connection_t* c = m_x.get();
    auto owned = std::make_shared<OwnedContent>();
    owned->content = content;
    owned->changeCount = changeCount;
    owned->time = time;
    owned->offers = X11TargetMap::offers(content);
    QList<QByteArray> names;
    for (const X11Offer& offer : owned->offers)
        names << offer.target << offer.propertyType;
    const QList<xcb_atom_t> atoms = m_x.atoms(names);
    // The names went in as pairs of target and property type, so offer 2 has its target at 4 and
    // its type at 5.
    for (qsizetype i = 0; i < owned->offers.size(); ++i) {
        owned->targetAtoms.append(atoms.at(2 * i));
        owned->propertyTypes.append(atoms.at(2 * i + 1));
    }
    // This request has no reply, and the server silently ignores it when its time is older than
    // the last change of owner. Asking for the owner right after it is the only way to learn how
    // it went.
    xcb_set_selection_owner(c, m_window, m_clipboard, time);
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_clipboard), nullptr));
    if (!owner || owner->owner != m_window) {
        qWarning("Could not take the clipboard: another program holds it");
        m_owned.reset();
        return false;
    }
    m_owned = std::move(owned);
    return true;
}

xcb_timestamp_t X11SelectionOwner::Thread::serverTime()
{
    // A zero-length append to a property of our own window comes back with
    // the server's time, as ownership of a selection should carry.
    xcb_connection_t* c = m_x.get();
    xcb_change_property(c, XCB_PROP_MODE_APPEND, m_window, m_timeProperty, XCB_ATOM_INTEGER, 32, 0,
                        nullptr);
    xcb_flush(c);
    // A server that doesn't answer costs a second at most; the caller then gets XCB_CURRENT_TIME.
    QDeadlineTimer deadline(1000);
    while (!deadline.hasExpired()) {
        EventPointer event{xcb_poll_for_event(c)};
        if (!event) {
            if (xcb_connection_has_error(c))
                break;
            pollfd descriptor{m_x.fileDescriptor(), POLLIN, 0};
            ::poll(&descriptor, 1, int(std::max<qint64>(deadline.remainingTime(), 1)));
            continue;
        }
        if (responseType(event.get()) == XCB_PROPERTY_NOTIFY) {
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
            if (notify->window == m_window && notify->atom == m_timeProperty)
                return notify->time;
        }
        // Kept for run(), in order. Handling it here could serve a request or drop the content in
        // the middle of a command.
        m_deferred.push_back(std::move(event));
    }
    return XCB_CURRENT_TIME;
}

void X11SelectionOwner::Thread::handleRequest(const xcb_selection_request_event_t* request)
{
    xcb_connection_t* c = m_x.get();
    xcb_selection_notify_event_t notify;
    std::memset(&notify, 0, sizeof notify);
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    // None tells the requestor that it was refused; it is replaced only once something has been
    // written for it.
    notify.property = XCB_ATOM_NONE;
    // Old clients name no property: the target doubles as one.
    const xcb_atom_t property =
        request->property != XCB_ATOM_NONE ? request->property : request->target;

    // With the clipboard taken at 5000, a request stamped 4990 is refused and one stamped 5000 is
    // served. A request without a time is taken as meant for us.
    const bool ours = request->selection == m_clipboard && m_owned &&
                      (request->time == XCB_CURRENT_TIME || m_owned->time == XCB_CURRENT_TIME ||
                       request->time >= m_owned->time);
    // Any request (the list of formats too) tells that the program pinged
    // after a paste's keys is fetching.
    if (ours && m_handover.awaitsPasteAnswer())
        m_handover.requestFrom(request->requestor);
    // Filled by the first serve() that has data and passed on to the next ones, so a MULTIPLE
    // request with many pairs asks the server once.
    std::optional<bool> byFocusedProgram;
    if (ours) {
        if (request->target == m_multiple) {
            if (request->property != XCB_ATOM_NONE) {
                XcbReply<xcb_get_property_reply_t> pairs(xcb_get_property_reply(
                    c,
                    xcb_get_property(c, 0, request->requestor, request->property,
                                     XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
                    nullptr));
                if (pairs && pairs->format == 32) {
                    // The length is in bytes and an atom has four: 16 bytes are 4 atoms, which
                    // make 2 pairs of target and property.
                    const int count = xcb_get_property_value_length(pairs.get()) / 4;
                    QList<xcb_atom_t> values(count);
                    std::memcpy(values.data(), xcb_get_property_value(pairs.get()),
                                size_t(count) * 4);
                    // With an odd number of atoms the last has no partner and is passed over: of
                    // 5, the pairs 0/1 and 2/3 are served.
                    for (int i = 0; i + 1 < count; i += 2) {
                        if (!serve(request->requestor, values.at(i), values.at(i + 1),
                                   byFocusedProgram))
                            values[i + 1] = XCB_ATOM_NONE;
                    }
                    // The list goes back with None in place of each property that could not be
                    // served. That is how the requestor learns which pairs failed, as the request
                    // itself still counts as answered.
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor,
                                        request->property, m_atomPair, 32, uint32_t(count),
                                        values.constData());
                    notify.property = request->property;
                }
            }
        } else if (serve(request->requestor, request->target, property, byFocusedProgram)) {
            notify.property = property;
        }
    }
    xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
    if (m_fetchedNow) {
        // The requestor is told before anyone hears of the fetch: keys a
        // paste holds back until then reach it after the data.
        m_x.sync();
        // Emptied before the callback runs, so the next request starts without it. Several pairs
        // of one MULTIPLE request set it again and again but are told as one fetch.
        m_callbacks.fetched(*std::exchange(m_fetchedNow, std::nullopt));
    }
}

bool X11SelectionOwner::Thread::serve(xcb_window_t requestor, xcb_atom_t target,
                                      xcb_atom_t property, std::optional<bool>& byFocusedProgram)
{
    xcb_connection_t* c = m_x.get();
    // Needs m_owned to be set; handleRequest() calls this only after checking that.
    OwnedContent& owned = *m_owned;
    if (target == m_targets) {
        // The three targets answered without any offer come first, then each offered one once.
        // Reading this list or the timestamp is not told as a fetch, as no content is handed over.
        QList<xcb_atom_t> targets{m_targets, m_timestamp, m_multiple};
        for (const xcb_atom_t atom : owned.targetAtoms) {
            if (atom != XCB_ATOM_NONE && !targets.contains(atom))
                targets.append(atom);
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                            uint32_t(targets.size()), targets.constData());
        return true;
    }
    if (target == m_timestamp) {
        const uint32_t time = owned.time;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1,
                            &time);
        return true;
    }
    const qsizetype index = owned.targetAtoms.indexOf(target);
    // An offer may itself have the atom None, so a request for None is refused even when it was
    // found in the list.
    if (index < 0 || target == XCB_ATOM_NONE)
        return false;
    auto cached = owned.replies.constFind(int(index));
    // A failed encoding is stored too, as an empty optional, so repeated requests for that format
    // are refused without trying again.
    if (cached == owned.replies.constEnd()) {
        const X11Offer& offer = owned.offers.at(index);
        cached = owned.replies.insert(
            int(index),
            X11TargetMap::encode(offer, owned.content.data(offer.type).value_or(QByteArray())));
    }
    if (!cached->has_value())
        return false;
    if (!byFocusedProgram)
        byFocusedProgram = X11Windows::madeByFocusedProgram(m_x, requestor);
    const QByteArray& data = **cached;
    const xcb_atom_t type = owned.propertyTypes.at(index);
    if (data.size() > m_chunkBytes) {
        // In parts: announce the size, then send a part whenever the
        // requestor has taken the previous one.
        const uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        // Asked for before the announcement is written, so its deletion, which starts the
        // transfer, can't be missed. An event mask belongs to one client, so the requestor's own
        // is not changed.
        xcb_change_window_attributes(c, requestor, XCB_CW_EVENT_MASK, events);
        // The property holds 32 bits, so a larger size is announced as 0xffffffff; the requestor
        // goes by the empty part for the end, not by this number.
        const uint32_t size = uint32_t(std::min<qsizetype>(data.size(), 0xffffffff));
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, m_incr, 32, 1, &size);
        Transfer transfer;
        transfer.requestor = requestor;
        transfer.property = property;
        transfer.type = type;
        transfer.data = data;
        transfer.changeCount = owned.changeCount;
        transfer.byFocusedProgram = *byFocusedProgram;
        transfer.deadline = QDeadlineTimer(kTransferTimeoutMs);
        m_transfers.append(transfer);
        // m_fetchedNow stays unset here: the data isn't with the requestor yet, and
        // finishTransfer() tells of the fetch at the end.
        return true;
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                        uint32_t(data.size()), data.constData());
    if (*byFocusedProgram)
        m_fetchedNow = owned.changeCount;
    return true;
}

void X11SelectionOwner::Thread::handlePropertyNotify(const xcb_property_notify_event_t* event)
{
    // A deletion means that the requestor has read what was there. Our own writes to the property
    // bring events as well, and answering those would overwrite a part not read yet.
    if (event->state != XCB_PROPERTY_DELETE)
        return;
    for (qsizetype i = 0; i < m_transfers.size(); ++i) {
        Transfer& transfer = m_transfers[i];
        if (transfer.requestor != event->window || transfer.property != event->atom)
            continue;
        // With parts of 262144 bytes, 614400 bytes go as 262144, 262144, 90112 and then 0. The
        // deletion of the announcement triggers the first, and that of each part the next.
        const qsizetype length =
            std::min<qsizetype>(m_chunkBytes, transfer.data.size() - transfer.offset);
        xcb_change_property(m_x.get(), XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property,
                            transfer.type, 8, uint32_t(length),
                            transfer.data.constData() + transfer.offset);
        xcb_flush(m_x.get());
        transfer.offset += length;
        transfer.deadline = QDeadlineTimer(kTransferTimeoutMs);
        // The part of length zero ends the transfer; the requestor has it
        // before anyone hears of the fetch.
        if (length == 0) {
            m_x.sync();
            finishTransfer(i, true);
        }
        return;
    }
}

void X11SelectionOwner::Thread::finishTransfer(qsizetype index, bool fetched)
{
    const Transfer transfer = m_transfers.takeAt(index);
    bool stillWatched = false;
    for (const Transfer& other : m_transfers)
        stillWatched = stillWatched || other.requestor == transfer.requestor;
    // One requestor may have several transfers under way. The mask is shared by them, so it is
    // dropped only with the last; otherwise the others would hear of no more deletions and expire.
    if (!stillWatched) {
        const uint32_t events[] = {XCB_EVENT_MASK_NO_EVENT};
        xcb_change_window_attributes(m_x.get(), transfer.requestor, XCB_CW_EVENT_MASK, events);
    }
    // A transfer given up on its deadline is not told as a fetch, nor is one to a program without
    // the keyboard focus.
    if (fetched && transfer.byFocusedProgram)
        m_callbacks.fetched(transfer.changeCount);
}

void X11SelectionOwner::Thread::expireTransfers()
{
    // From the end, as finishTransfer() removes the entry: the ones before it keep their index,
    // and none is skipped.
    for (qsizetype i = m_transfers.size() - 1; i >= 0; --i) {
        if (m_transfers.at(i).deadline.hasExpired())
            finishTransfer(i, false);
    }
}

X11SelectionOwner::X11SelectionOwner(Callbacks callbacks, const char* displayName,
                                     const char* selection)
    : m_thread(std::make_unique<Thread>(std::move(callbacks), displayName, selection))
{}

// Defined here and not in the header, because destroying the unique_ptr needs the complete Thread
// class.
X11SelectionOwner::~X11SelectionOwner() = default;

bool X11SelectionOwner::isValid() const
{
    return m_thread->isValid();
}

bool X11SelectionOwner::foreignOwnerAtStart() const
{
    return m_thread->foreignOwnerAtStart();
}

X11SelectionOwner::Takeover X11SelectionOwner::own(const ClipboardContent& content,
                                                   const std::function<qint64()>& count)
{
    return m_thread->own(content, count);
}

void X11SelectionOwner::release()
{
    m_thread->release();
}

void X11SelectionOwner::pingAfterPaste(qint64 changeCount)
{
    m_thread->pingAfterPaste(changeCount);
}
