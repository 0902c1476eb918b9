#include "platform/clipboard/X11SelectionReader.h"

#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/clipboard/X11TargetMap.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <QDeadlineTimer>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr int kPropertyCount = 8;
// One wait for the X server, so a cancelled read is noticed soon.
constexpr int kPollSliceMs = 25;
// Windows kept for late answers at most; beyond, the oldest goes (and an
// owner that writes into it later may end on the error). Each is an
// input-only window of one pixel, a few hundred bytes of the X server's
// memory and a few of ours, and what comes into it is thrown away as it
// comes: it costs nothing that grows with what its owner sends. The bound
// holds only a flood (a program that takes the clipboard over and over and
// never answers) to about a megabyte of the server's memory; a session
// keeps a handful at a time, each gone once its owner is done or gone.
constexpr std::size_t kMaxRetiredWindows = 4096;

int responseType(const xcb_generic_event_t* event)
{
    return event->response_type & ~0x80;
}

} // namespace

X11SelectionReader::X11SelectionReader(const char* displayName, const char* selection)
    : m_x(std::make_unique<XcbConnection>(displayName)),
      m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!m_x->isValid())
        return;
    createWindow();
    // One wait for the server for all of them.
    QList<QByteArray> names{selection, "INCR", "TARGETS"};
    for (int i = 0; i < kPropertyCount; ++i)
        names << "_TESSARINE_CLIPBOARD_" + QByteArray::number(i);
    const QList<xcb_atom_t> atoms = m_x->atoms(names);
    m_selection = atoms.value(0);
    m_incr = atoms.value(1);
    m_properties = atoms.mid(3);
    m_x->flush();
}

X11SelectionReader::~X11SelectionReader()
{
    if (m_x->isValid() && m_window != XCB_WINDOW_NONE) {
        xcb_destroy_window(m_x->get(), m_window);
        for (const RetiredWindow& retired : m_retired)
            xcb_destroy_window(m_x->get(), retired.window);
        m_x->flush();
    }
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void X11SelectionReader::createWindow()
{
    xcb_connection_t* c = m_x->get();
    m_window = xcb_generate_id(c);
    const uint32_t values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_x->root(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
}

void X11SelectionReader::retireWindow()
{
    // The owner of a transfer given up may still answer it (or send its next
    // part when a property of that window is deleted): the window waits for
    // that until the owner's window is gone. The owner's going is watched;
    // when it is gone already, so is the wait.
    // (Without a wake descriptor nothing could end the wait for late
    // answers, so such a reader keeps no window waiting.)
    xcb_connection_t* c = m_x->get();
    bool ownerGone = m_owner == XCB_WINDOW_NONE || m_wakeFd < 0;
    if (!ownerGone) {
        const uint32_t events[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        XcbReply<xcb_generic_error_t> error(xcb_request_check(
            c, xcb_change_window_attributes_checked(c, m_owner, XCB_CW_EVENT_MASK, events)));
        ownerGone = error != nullptr;
    }
    if (ownerGone) {
        xcb_destroy_window(c, m_window);
    } else {
        m_retired.push_back({m_window, m_owner, m_incremental});
        // A part (or the announcement of parts) may wait to be taken: thrown
        // away, it asks for the next.
        if (m_incremental)
            xcb_delete_property(c, m_window, m_currentProperty);
        if (m_retired.size() > kMaxRetiredWindows)
            destroyRetired(0);
    }
    createWindow();
    m_nextProperty = 0;
    xcb_flush(c);
}

void X11SelectionReader::destroyRetired(std::size_t index)
{
    xcb_connection_t* c = m_x->get();
    const RetiredWindow retired = m_retired.at(index);
    m_retired.erase(m_retired.begin() + std::ptrdiff_t(index));
    xcb_destroy_window(c, retired.window);
    const bool ownerWatched =
        std::any_of(m_retired.cbegin(), m_retired.cend(),
                    [&](const RetiredWindow& other) { return other.owner == retired.owner; });
    if (!ownerWatched) {
        // (An owner gone already makes this an error, which is passed over.)
        const uint32_t events[] = {XCB_EVENT_MASK_NO_EVENT};
        xcb_change_window_attributes(c, retired.owner, XCB_CW_EVENT_MASK, events);
    }
}

bool X11SelectionReader::takeLateEvent(const xcb_generic_event_t* event)
{
    xcb_connection_t* c = m_x->get();
    const int type = responseType(event);
    if (type == XCB_DESTROY_NOTIFY) {
        // Only owners of retired windows are watched.
        const xcb_window_t gone =
            reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        for (std::size_t i = m_retired.size(); i-- > 0;) {
            if (m_retired.at(i).owner == gone)
                destroyRetired(i);
        }
        xcb_flush(c);
        return true;
    }
    xcb_window_t window = XCB_WINDOW_NONE;
    if (type == XCB_SELECTION_NOTIFY)
        window = reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor;
    else if (type == XCB_PROPERTY_NOTIFY)
        window = reinterpret_cast<const xcb_property_notify_event_t*>(event)->window;
    const auto retired =
        std::find_if(m_retired.begin(), m_retired.end(),
                     [window](const RetiredWindow& r) { return r.window == window; });
    if (window == XCB_WINDOW_NONE || retired == m_retired.end())
        return false;

    // Only the type and size of what came: its bytes are not wanted.
    auto look = [&](xcb_atom_t property) {
        return XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    };
    if (type == XCB_SELECTION_NOTIFY) {
        // The answer, or its announcement of parts: the property's own change
        // came first and was passed over, so what it holds is looked at now.
        const xcb_atom_t property =
            reinterpret_cast<const xcb_selection_notify_event_t*>(event)->property;
        if (retired->incremental)
            return true;
        if (property != XCB_ATOM_NONE) {
            const XcbReply<xcb_get_property_reply_t> head = look(property);
            xcb_delete_property(c, window, property);
            if (head && head->type == m_incr) {
                retired->incremental = true;
                xcb_flush(c);
                return true;
            }
        }
        destroyRetired(std::size_t(retired - m_retired.begin()));
        xcb_flush(c);
        return true;
    }
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (!retired->incremental || notify->state != XCB_PROPERTY_NEW_VALUE)
        return true;
    const XcbReply<xcb_get_property_reply_t> part = look(notify->atom);
    if (!part || part->type == XCB_ATOM_NONE)
        return true; // taken already
    xcb_delete_property(c, window, notify->atom);
    // The empty part: the owner is done with this window.
    if (part->bytes_after == 0)
        destroyRetired(std::size_t(retired - m_retired.begin()));
    xcb_flush(c);
    return true;
}

void X11SelectionReader::takeLateAnswers()
{
    xcb_connection_t* c = m_x->get();
    while (!m_retired.empty()) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            takeLateEvent(event);
            std::free(event);
        }
        if (xcb_connection_has_error(c)) {
            m_retired.clear();
            return;
        }
        if (m_retired.empty())
            return;
        pollfd descriptors[] = {{m_x->fileDescriptor(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (::poll(descriptors, 2, -1) < 0 && errno != EINTR)
            return;
        if (descriptors[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t taken = ::read(m_wakeFd, &count, sizeof count);
            return;
        }
    }
}

void X11SelectionReader::wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

bool X11SelectionReader::isValid() const
{
    return m_x->isValid() && m_window != XCB_WINDOW_NONE;
}

ClipboardSnapshot X11SelectionReader::read(const Limits& limits, const CancelCheck& cancelled,
                                           xcb_window_t expectedOwner)
{
    ClipboardSnapshot snapshot;
    if (!isValid()) {
        snapshot.complete = false;
        return snapshot;
    }
    m_limits = limits;
    m_cancelled = cancelled;
    xcb_connection_t* c = m_x->get();

    XcbReply<xcb_get_selection_owner_reply_t> ownerReply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    m_owner = ownerReply ? ownerReply->owner : xcb_window_t(XCB_WINDOW_NONE);
    if (expectedOwner != XCB_WINDOW_NONE && m_owner != expectedOwner) {
        snapshot.complete = false;
        return snapshot;
    }
    if (m_owner == XCB_WINDOW_NONE)
        return snapshot; // an empty clipboard: complete, no content
    const X11Windows::WindowMaker maker = X11Windows::makerOf(*m_x, m_owner);
    snapshot.owner = ClipboardProgram{maker.process, maker.connection, m_owner};

    auto abandon = [&snapshot](bool keepContent) {
        snapshot.complete = false;
        if (!keepContent)
            snapshot.content.clear();
        return snapshot;
    };

    Reply reply;
    m_currentTargetName = "TARGETS";
    QList<QByteArray> targets;
    switch (convert(m_x->atom("TARGETS"), limits.timeoutMs, &reply)) {
    case Outcome::Done:
        targets = atomNames(reply.data);
        break;
    case Outcome::Refused:
    case Outcome::TooLarge:
        // An owner that can't list its formats still has text, most likely.
        targets = {"UTF8_STRING", "STRING"};
        break;
    case Outcome::TimedOut:
    case Outcome::Vanished:
    case Outcome::Cancelled:
    case Outcome::Replaced:
        return abandon(false);
    }

    const QList<X11ReadTarget> plan = X11TargetMap::readPlan(targets);
    snapshot.concealed = X11TargetMap::offersConcealedMarker(targets);
    qsizetype next = 0;
    if (!plan.isEmpty() && plan.first().codec == X11TargetCodec::PasswordHint) {
        ++next;
        m_currentTargetName = plan.first().target;
        const Outcome outcome = convert(m_x->atom(plan.first().target), limits.timeoutMs, &reply);
        if (outcome == Outcome::TimedOut || outcome == Outcome::Vanished ||
            outcome == Outcome::Cancelled || outcome == Outcome::Replaced)
            return abandon(false);
        if (outcome == Outcome::Done && X11TargetMap::isSecretHint(reply.data))
            snapshot.concealed = true;
    }
    const QString concealedType = QString::fromLatin1(ClipboardTypeIds::Concealed);
    if (snapshot.concealed && !limits.fetchConcealed) {
        // Known from the list of formats: nothing of the copy itself is read.
        snapshot.content.setData(concealedType, {});
        for (const QByteArray& target : targets) {
            const QString name = QString::fromLatin1(target);
            if (isClipboardMarkerType(name))
                snapshot.content.setData(name, {});
        }
        snapshot.concealedDataWithheld = true;
        return ownerIsStill() ? snapshot : abandon(false);
    }

    // A copy of a picture without its picture would be kept as whatever came
    // before it (a web page's bare <img> markup): a clip that shows nothing.
    // The picture that did not come, from the format under way on, of a copy
    // without text; none when there is none.
    auto missingPicture = [&](qsizetype at) -> QByteArray {
        if (snapshot.content.hasType(QString::fromLatin1(ClipboardTypeIds::String)))
            return {};
        for (qsizetype i = at; i < plan.size(); ++i) {
            if (X11TargetMap::isPictureTarget(plan.at(i).target) &&
                !snapshot.content.hasType(plan.at(i).type))
                return plan.at(i).target;
        }
        return {};
    };
    // What came of a concealed copy is marked so, however it came.
    auto marked = [&] {
        if (snapshot.concealed && !snapshot.content.isEmpty() &&
            !snapshot.content.hasType(concealedType))
            snapshot.content.setData(concealedType, {});
        return snapshot;
    };
    // A read cut short (the owner stopped answering or went, or another copy
    // took its place) keeps the formats that came whole before: they are
    // the copy. The one under way and those after it are left out, and a
    // copy of a picture without its picture is not kept.
    auto cutShort = [&](qsizetype at) {
        snapshot.complete = false;
        if (const QByteArray picture = missingPicture(at); !picture.isEmpty()) {
            qWarning("Clipboard owner did not give its picture (format %s); the copy is not kept",
                     picture.constData());
            snapshot.content.clear();
        }
        // Marker types alone (read first) are no copy.
        if (snapshot.content.byteCount() == 0)
            snapshot.content.clear();
        return marked();
    };

    for (; next < plan.size(); ++next) {
        const X11ReadTarget& entry = plan.at(next);
        if (entry.codec == X11TargetCodec::PasswordHint || snapshot.content.hasType(entry.type))
            continue;
        if (m_cancelled && m_cancelled())
            return cutShort(next);
        m_currentTargetName = entry.target;
        const bool picture = X11TargetMap::isPictureTarget(entry.target);
        switch (convert(m_x->atom(entry.target),
                        picture ? limits.pictureTimeoutMs : limits.timeoutMs, &reply)) {
        case Outcome::Done:
            if (const std::optional<X11DecodedData> decoded =
                    X11TargetMap::decode(entry, reply.data, m_x->atomName(reply.type))) {
                if (!snapshot.content.hasType(decoded->type))
                    snapshot.content.setData(decoded->type, decoded->data);
            }
            break;
        case Outcome::Refused:
            break;
        case Outcome::TooLarge:
            snapshot.skippedTypes.append(entry.type);
            break;
        case Outcome::TimedOut:
            // A stalled owner costs one budget, then it is left alone.
            if (missingPicture(next).isEmpty())
                qWarning("Clipboard owner stopped answering (format %s); the rest of the copy is "
                         "not read",
                         entry.target.constData());
            return cutShort(next);
        case Outcome::Vanished:
        case Outcome::Cancelled:
        case Outcome::Replaced:
            return cutShort(next);
        }
    }
    if (snapshot.concealed && !snapshot.content.hasType(concealedType))
        snapshot.content.setData(concealedType, {});
    return snapshot;
}

X11SelectionReader::Outcome X11SelectionReader::convert(xcb_atom_t target, int timeoutMs,
                                                        Reply* reply)
{
    const Outcome outcome = transfer(target, timeoutMs, reply);
    // Only an answer that came whole (or a refusal, or a whole one over the
    // limit) leaves the owner with nothing more to write to us.
    const bool over = outcome == Outcome::Done || outcome == Outcome::Refused ||
                      (outcome == Outcome::TooLarge && !m_incremental);
    if (!over)
        retireWindow();
    // The owner asked right behind the request is the one it went to, unless
    // another program took the clipboard in between: then the answer may be
    // that program's, of a copy not being read.
    xcb_connection_t* c = m_x->get();
    XcbReply<xcb_get_selection_owner_reply_t> asked(
        xcb_get_selection_owner_reply(c, m_askedOwner, nullptr));
    if (over && (!asked || asked->owner != m_owner)) {
        reply->data.clear();
        return Outcome::Replaced;
    }
    return outcome;
}

X11SelectionReader::Outcome X11SelectionReader::transfer(xcb_atom_t target, int timeoutMs,
                                                         Reply* reply)
{
    xcb_connection_t* c = m_x->get();
    reply->data.clear();
    reply->type = XCB_ATOM_NONE;
    const xcb_atom_t property = nextProperty();
    m_currentProperty = property;
    m_incremental = false;
    xcb_delete_property(c, m_window, property);
    xcb_convert_selection(c, m_window, m_selection, target, property, XCB_CURRENT_TIME);
    m_askedOwner = xcb_get_selection_owner(c, m_selection);
    xcb_flush(c);

    bool refused = false;
    const Outcome waited = waitForEvent(
        [&](xcb_generic_event_t* event) {
            if (responseType(event) != XCB_SELECTION_NOTIFY)
                return false;
            auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            if (notify->requestor != m_window || notify->selection != m_selection ||
                notify->target != target)
                return false;
            if (notify->property == XCB_ATOM_NONE) {
                refused = true;
                return true;
            }
            return notify->property == property;
        },
        timeoutMs);
    if (waited != Outcome::Done)
        return waited;
    if (refused)
        return Outcome::Refused;

    // The size first, so a format over the limit is never transferred.
    XcbReply<xcb_get_property_reply_t> head(xcb_get_property_reply(
        c, xcb_get_property(c, 0, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
    if (!head || head->type == XCB_ATOM_NONE)
        return Outcome::Refused;
    reply->type = head->type;
    if (head->type == m_incr) {
        m_incremental = true;
        uint32_t lowerBound = 0;
        if (xcb_get_property_value_length(head.get()) >= 4)
            std::memcpy(&lowerBound, xcb_get_property_value(head.get()), 4);
        if (qint64(lowerBound) > m_limits.maxBytesPerType) {
            qWarning("Clipboard format %s skipped: %u bytes is over the limit of %lld bytes",
                     m_currentTargetName.constData(), lowerBound,
                     static_cast<long long>(m_limits.maxBytesPerType));
            return Outcome::TooLarge;
        }
        return readIncremental(property, timeoutMs, reply);
    }
    const qint64 unit = head->format == 0 ? 1 : head->format / 8;
    const qint64 total =
        qint64(xcb_get_property_value_length(head.get())) * unit + qint64(head->bytes_after);
    if (total > m_limits.maxBytesPerType) {
        qWarning("Clipboard format %s skipped: %lld bytes is over the limit of %lld bytes",
                 m_currentTargetName.constData(), static_cast<long long>(total),
                 static_cast<long long>(m_limits.maxBytesPerType));
        xcb_delete_property(c, m_window, property);
        xcb_flush(c);
        return Outcome::TooLarge;
    }
    reply->data.reserve(total);
    uint32_t offset = 0; // in 32-bit units
    for (;;) {
        XcbReply<xcb_get_property_reply_t> part(xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, offset, 1 << 20),
            nullptr));
        if (!part)
            return ownerIsStill() ? Outcome::Refused : Outcome::Vanished;
        const int length = xcb_get_property_value_length(part.get());
        reply->data.append(static_cast<const char*>(xcb_get_property_value(part.get())), length);
        if (part->bytes_after == 0 || length == 0)
            break;
        offset += uint32_t(length) / 4;
    }
    xcb_delete_property(c, m_window, property);
    xcb_flush(c);
    return Outcome::Done;
}

X11SelectionReader::Outcome X11SelectionReader::readIncremental(xcb_atom_t property, int timeoutMs,
                                                                Reply* reply)
{
    xcb_connection_t* c = m_x->get();
    // Deleting the property asks the owner for the first part. Each part has
    // the format's whole budget: a large picture comes in hundreds of parts,
    // and only an owner that stops sending them is given up. The size limit
    // bounds the whole, and a newer copy ends the transfer.
    xcb_delete_property(c, m_window, property);
    xcb_flush(c);
    bool typeKnown = false;
    for (;;) {
        const Outcome waited = waitForEvent(
            [&](xcb_generic_event_t* event) {
                if (responseType(event) != XCB_PROPERTY_NOTIFY)
                    return false;
                auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                return notify->window == m_window && notify->atom == property &&
                       notify->state == XCB_PROPERTY_NEW_VALUE;
            },
            timeoutMs);
        if (waited == Outcome::TimedOut)
            return ownerIsStill() ? Outcome::TimedOut : Outcome::Vanished;
        if (waited != Outcome::Done)
            return waited;
        XcbReply<xcb_get_property_reply_t> part(xcb_get_property_reply(
            c,
            xcb_get_property(
                c, 1, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                uint32_t(std::min<qint64>(m_limits.maxBytesPerType / 4 + 1, 0x7fffffff))),
            nullptr));
        xcb_flush(c);
        if (!part)
            return Outcome::Vanished;
        const int length = xcb_get_property_value_length(part.get());
        if (length == 0 && part->bytes_after == 0)
            return Outcome::Done;
        if (!typeKnown) {
            reply->type = part->type;
            typeKnown = true;
        }
        reply->data.append(static_cast<const char*>(xcb_get_property_value(part.get())), length);
        if (reply->data.size() > m_limits.maxBytesPerType || part->bytes_after > 0) {
            qWarning("Clipboard format %s skipped: more than the limit of %lld bytes",
                     m_currentTargetName.constData(),
                     static_cast<long long>(m_limits.maxBytesPerType));
            reply->data.clear();
            return Outcome::TooLarge;
        }
    }
}

X11SelectionReader::Outcome
X11SelectionReader::waitForEvent(const std::function<bool(xcb_generic_event_t*)>& wanted,
                                 int timeoutMs)
{
    xcb_connection_t* c = m_x->get();
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const bool match = !takeLateEvent(event) && wanted(event);
            std::free(event);
            if (match)
                return Outcome::Done;
        }
        if (xcb_connection_has_error(c))
            return Outcome::Vanished;
        if (m_cancelled && m_cancelled())
            return Outcome::Cancelled;
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            return Outcome::TimedOut;
        pollfd descriptor{m_x->fileDescriptor(), POLLIN, 0};
        ::poll(&descriptor, 1, int(std::min<qint64>(remaining, kPollSliceMs)));
    }
}

bool X11SelectionReader::ownerIsStill() const
{
    xcb_connection_t* c = m_x->get();
    XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    return reply && reply->owner == m_owner;
}

QList<QByteArray> X11SelectionReader::atomNames(const QByteArray& atomList)
{
    xcb_connection_t* c = m_x->get();
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(atomList.constData());
    const qsizetype count = atomList.size() / qsizetype(sizeof(xcb_atom_t));
    // Ask for every unknown name at once, then collect the answers.
    QList<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> pending;
    for (qsizetype i = 0; i < count; ++i) {
        if (atoms[i] != XCB_ATOM_NONE && !m_names.contains(atoms[i]))
            pending.append({atoms[i], xcb_get_atom_name(c, atoms[i])});
    }
    for (const auto& [atom, cookie] : pending) {
        XcbReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, cookie, nullptr));
        if (reply)
            m_names.insert(atom, QByteArray(xcb_get_atom_name_name(reply.get()),
                                            xcb_get_atom_name_name_length(reply.get())));
    }
    QList<QByteArray> names;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray name = m_names.value(atoms[i]);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

xcb_atom_t X11SelectionReader::nextProperty()
{
    const xcb_atom_t property = m_properties.at(m_nextProperty);
    m_nextProperty = (m_nextProperty + 1) % m_properties.size();
    return property;
}
