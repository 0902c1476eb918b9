#include "platform/keyboard/X11TypingHold.h"

#include "platform/keyboard/SyntheticKeyJournal.h"
#include "platform/keyboard/X11KeysDown.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <QByteArray>
#include <QtDebug>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <utility>

namespace {

const uint32_t kKeyEvents = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;

xcb_input_xi_grab_device_cookie_t grabDevice(XcbConnection& x, xcb_input_device_id_t device)
{
    // A grabbed keyboard floats free of its master for the grab: its keys
    // come only to us.
    return xcb_input_xi_grab_device(x.get(), x.root(), XCB_CURRENT_TIME, XCB_NONE, device,
                                    XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC,
                                    XCB_INPUT_GRAB_OWNER_NO_OWNER, 1, &kKeyEvents);
}

bool granted(XcbConnection& x, xcb_input_xi_grab_device_cookie_t cookie)
{
    XcbReply<xcb_input_xi_grab_device_reply_t> reply(
        xcb_input_xi_grab_device_reply(x.get(), cookie, nullptr));
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

} // namespace

X11TypingHold::X11TypingHold(XcbConnection& connection,
                             std::shared_ptr<SyntheticKeyJournal> journal, QObject* parent)
    : QObject(parent), m_x(connection), m_journal(std::move(journal))
{
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, &X11TypingHold::release);
    m_turnSettling.setSingleShot(true);
    m_turnSettling.setInterval(kTurnSettlingMs);
    connect(&m_turnSettling, &QTimer::timeout, this, &X11TypingHold::endAfterTurn);
    m_holdBound.setSingleShot(true);
    connect(&m_holdBound, &QTimer::timeout, this, [this] {
        if (m_phase == Phase::Off)
            return;
        qWarning("Keyboard: the keys held back while a paste went out are let go at their bound");
        releaseNow();
    });
    m_xtestWait.setSingleShot(true);
    m_xtestWait.setInterval(kXTestWaitMs);
    connect(&m_xtestWait, &QTimer::timeout, this, [this] {
        // Still down after all (a program that holds it): typed now.
        if (!m_waitingForXTest)
            return;
        m_xtestDown.clear();
        typeNextTurn();
    });
    m_monitorWait.setSingleShot(true);
    m_monitorWait.setInterval(kMonitorWaitMs);
    connect(&m_monitorWait, &QTimer::timeout, this, [this] {
        // The monitor did not report the key (it never reached the server's
        // input, or the monitor is busy): the typing goes on.
        if (!m_waitingForMonitor)
            return;
        m_took.clear();
        typeNextTurn();
    });
}

X11TypingHold::~X11TypingHold()
{
    releaseNow();
}

void X11TypingHold::setEventReader(std::function<void()> read)
{
    m_read = std::move(read);
}

void X11TypingHold::setHoldBound(int milliseconds)
{
    m_holdBoundMs = milliseconds;
}

void X11TypingHold::setModifierTest(std::function<bool(quint32 keycode)> isModifier)
{
    m_isModifier = std::move(isModifier);
}

bool X11TypingHold::hold(const QVector<Key>& caught)
{
    if (m_phase != Phase::Off) {
        // One of the keys we typed again, or passed on, was caught by a grab
        // of ours: what follows it waits from here. The core grab it started
        // would take our own keys; it goes.
        xcb_ungrab_keyboard(m_x.get(), XCB_CURRENT_TIME);
        m_x.flush();
        m_queue = caught + m_queue;
        m_took << caught;
        holdAgain();
        return true;
    }
    m_queue = caught;
    m_took << caught;
    if (!takeKeyboards(Phase::Holding, {})) {
        // Nothing to hold them with: typed now, as they came.
        QSet<quint32> down = keysDownOnServer();
        const QVector<Key> keys = std::exchange(m_queue, {});
        for (const Key& key : keys)
            typeHeldKey(key, down);
        m_x.flush();
        return false;
    }
    return true;
}

bool X11TypingHold::holdAfterRelease(const QVector<quint32>& lockKeys)
{
    if (m_phase == Phase::Off) {
        m_queue.clear();
        return takeKeyboards(Phase::Passing, lockKeys);
    }
    if (m_phase == Phase::Passing)
        return true;
    // The chord came in what we type again for the user (typed right after a
    // held-back key): the keys of it we typed down go up in their turn, and
    // what follows waits from there, as after a chord typed while nothing
    // was held.
    m_chordDown = m_typedDown;
    for (quint32 keycode : lockKeys)
        m_chordDown.remove(keycode);
    m_chordTyped = true;
    holdIfChordLetGo();
    return true;
}

bool X11TypingHold::holdIfChordLetGo()
{
    if (!m_chordTyped || m_chordDown.intersects(m_typedDown))
        return false;
    m_chordTyped = false;
    m_chordDown.clear();
    if (m_phase == Phase::Releasing)
        holdAgain();
    return true;
}

void X11TypingHold::holdAgain()
{
    m_phase = Phase::Holding;
    m_pasteAwaited = false;
    m_waitingForMonitor = false;
    m_monitorWait.stop();
    m_waitingForXTest = false;
    m_xtestWait.stop();
    m_bound.start(kLongestHoldMs);
}

bool X11TypingHold::passRestOfChord()
{
    if (!m_chordTyped)
        return false;
    m_passingDown = m_chordDown & m_typedDown;
    m_chordTyped = false;
    m_chordDown.clear();
    if (m_passingDown.isEmpty())
        return false;
    m_phase = Phase::Passing;
    m_bound.start(kLongestPassMs);
    return true;
}

bool X11TypingHold::takeKeyboards(Phase phase, const QVector<quint32>& lockKeys)
{
    xcb_connection_t* c = m_x.get();
    m_pressedBehind.clear();
    // After a caught key, what reaches us through the core grab it started
    // is the user's typing; while keys pass, a core key is a hot key's.
    m_taking = phase == Phase::Holding;
    if (m_taking) {
        // The grab that caught the key froze the keyboard and ends with the
        // key's release: ours from now on, whatever is released, and going.
        xcb_discard_reply(c, xcb_grab_keyboard(c, 0, m_x.root(), XCB_CURRENT_TIME,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                                 .sequence);
        xcb_allow_events(c, XCB_ALLOW_ASYNC_KEYBOARD, XCB_CURRENT_TIME);
    }
    XcbReply<xcb_input_xi_query_device_reply_t> devices(xcb_input_xi_query_device_reply(
        c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr));
    QVector<Device> keyboards;
    if (devices) {
        for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem;
             xcb_input_xi_device_info_next(&it)) {
            if (it.data->type != XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD)
                continue;
            const QByteArray name(xcb_input_xi_device_info_name(it.data),
                                  xcb_input_xi_device_info_name_length(it.data));
            keyboards << Device{it.data->deviceid, name.contains("XTEST")};
        }
    }
    QVector<xcb_input_xi_grab_device_cookie_t> cookies;
    for (const Device& keyboard : std::as_const(keyboards))
        cookies << grabDevice(m_x, keyboard.id);
    // Once every keyboard is ours, the core grab that caught a key has
    // nothing more to catch.
    if (phase == Phase::Holding)
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    const xcb_query_keymap_cookie_t keymap = xcb_query_keymap(c);
    for (int i = 0; i < cookies.size(); ++i)
        if (granted(m_x, cookies[i]))
            m_devices << keyboards[i];
    XcbReply<xcb_query_keymap_reply_t> down(xcb_query_keymap_reply(c, keymap, nullptr));

    m_passingDown.clear();
    if (phase == Phase::Passing && down) {
        m_passingDown = X11KeysDown::inVector(down->keys);
        for (quint32 keycode : lockKeys)
            m_passingDown.remove(keycode);
    }
    if (m_devices.isEmpty()) {
        qWarning("Keyboard: no keyboard could be held back");
        m_x.sync();
        readPending();
        m_taking = false;
        return false;
    }
    m_phase = phase == Phase::Passing && !m_passingDown.isEmpty() ? Phase::Passing : Phase::Holding;
    m_holdBound.start(m_holdBoundMs);
    m_window = keyboardWindow();
    m_lastTurn.reset();
    m_pasteAwaited = false;
    m_bound.start(m_phase == Phase::Passing ? kLongestPassMs : kLongestHoldMs);
    // What came through the core grab before the keyboards were ours is
    // read now, before anything they send.
    m_x.sync();
    readPending();
    m_taking = false;
    return true;
}

void X11TypingHold::keyEvent(quint16 device, quint32 keycode, bool press, quint32 time)
{
    const bool xtest = std::any_of(m_devices.cbegin(), m_devices.cend(),
                                   [device](const Device& d) { return d.id == device && d.xtest; });
    // A modifier we pressed again behind the grab: nobody's typing.
    if (xtest && press && m_pressedBehind.removeOne(keycode))
        return;
    if (xtest) {
        if (press)
            m_xtestDown.insert(keycode);
        else
            m_xtestDown.remove(keycode);
    }
    switch (m_phase) {
    case Phase::Off:
        // Sent by a keyboard before we let it go: typed at once.
        pass(keycode, press);
        break;
    case Phase::Passing:
        pass(keycode, press);
        if (press)
            m_passingDown.insert(keycode);
        else
            m_passingDown.remove(keycode);
        if (m_passingDown.isEmpty()) {
            // Every key is up: what comes now waits.
            m_phase = Phase::Holding;
            m_bound.start(m_pasteAwaited ? kLongestPasteHoldMs : kLongestHoldMs);
        }
        break;
    case Phase::Holding:
    case Phase::Releasing:
        m_queue << Key{keycode, press, time};
        // The key the next turn waits for is up: it goes on.
        if (m_waitingForXTest && xtest && !press)
            scheduleNextTurn();
        break;
    }
}

void X11TypingHold::coreKeyEvent(quint32 keycode, bool press, quint32 time)
{
    m_queue << Key{keycode, press, time};
    m_took << Key{keycode, press, time};
}

void X11TypingHold::userTurned(quint32 time, bool click)
{
    if (m_phase == Phase::Off)
        return;
    m_lastTurn = time;
    // The window manager telling the active window while the keyboard
    // stays where it was changes nothing.
    if (!click && keyboardWindow() == m_window)
        return;
    // The hold ends once the window manager has put the keyboard where the
    // click or the switch takes it; what is held waits until then.
    if (!m_turnSettling.isActive())
        m_turnSettling.start();
}

void X11TypingHold::endAfterTurn()
{
    if (m_phase == Phase::Off)
        return;
    keepKeysInTheirWindow();
    // What is left goes now, in order, to the window that has the keyboard.
    m_pasteAwaited = false;
    if (m_phase == Phase::Passing) {
        m_phase = Phase::Holding;
        m_passingDown.clear();
    }
    release();
}

void X11TypingHold::keepKeysInTheirWindow()
{
    const quint32 now = keyboardWindow();
    if (now == m_window)
        return;
    // Typed into the window left (before the last click or change of window
    // seen, or all so far when none was seen): never into another. Their
    // releases stay (a key whose press reached that window goes up), and
    // type nothing else.
    const std::optional<quint32> turn = m_lastTurn;
    const auto typedBefore = [turn](const Key& key) {
        return key.press && (!turn || qint32(key.time - *turn) < 0);
    };
    const qsizetype dropped = m_queue.removeIf(typedBefore);
    if (dropped > 0)
        qWarning("Keyboard: %lld keys typed into a window the user has left are dropped",
                 static_cast<long long>(dropped));
    m_window = now;
}

quint32 X11TypingHold::keyboardWindow()
{
    return X11Windows::focusedTopLevel(m_x).value_or(XCB_WINDOW_NONE);
}

bool X11TypingHold::tookKey(quint32 keycode, std::optional<bool> press)
{
    const auto found = std::find_if(m_took.cbegin(), m_took.cend(), [&](const Key& key) {
        return key.keycode == keycode && (!press || key.press == *press);
    });
    if (found == m_took.cend())
        return false;
    m_took.erase(found);
    // The monitor has passed over every one: the typing goes on.
    if (m_took.isEmpty())
        monitorSawRetypedKeys();
    return true;
}

void X11TypingHold::forgetTakenKeys()
{
    m_took.clear();
}

bool X11TypingHold::holdsPressOf(quint32 keycode) const
{
    // Its first event held decides: a release first means the key went down
    // before the hold, where the application saw it.
    for (const Key& key : m_queue)
        if (key.keycode == keycode)
            return key.press;
    return false;
}

void X11TypingHold::waitForPaste()
{
    if (m_phase != Phase::Holding && m_phase != Phase::Passing)
        return;
    m_pasteAwaited = true;
    if (m_phase == Phase::Holding)
        m_bound.start(kLongestPasteHoldMs);
}

void X11TypingHold::release()
{
    if (m_phase == Phase::Off || m_phase == Phase::Releasing)
        return;
    m_bound.stop();
    m_phase = Phase::Releasing;
    m_pasteAwaited = false;
    typeNextTurn();
}

void X11TypingHold::releaseNow()
{
    if (m_phase == Phase::Off)
        return;
    m_bound.stop();
    m_holdBound.stop();
    m_turnSettling.stop();
    m_monitorWait.stop();
    m_waitingForMonitor = false;
    readPending();
    endOwnKeys();
    for (const Device& device : std::as_const(m_devices))
        xcb_input_xi_ungrab_device(m_x.get(), XCB_CURRENT_TIME, device.id);
    m_devices.clear();
    m_xtestDown.clear();
    keepKeysInTheirWindow();
    m_phase = Phase::Off;
    m_chordTyped = false;
    m_chordDown.clear();
    QSet<quint32> down = keysDownOnServer();
    const QVector<Key> keys = std::exchange(m_queue, {});
    for (const Key& key : keys)
        typeHeldKey(key, down);
    m_x.flush();
    const QSet<quint32> left = std::exchange(m_typedDown, {});
    if (!left.isEmpty())
        Q_EMIT keysLeftDown(left.values().toVector());
}

void X11TypingHold::monitorSawRetypedKeys()
{
    if (m_waitingForMonitor)
        scheduleNextTurn();
}

void X11TypingHold::scheduleNextTurn()
{
    m_waitingForMonitor = false;
    m_monitorWait.stop();
    m_waitingForXTest = false;
    m_xtestWait.stop();
    if (m_turnScheduled)
        return;
    m_turnScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_turnScheduled = false;
            typeNextTurn();
        },
        Qt::QueuedConnection);
}

void X11TypingHold::typeNextTurn()
{
    m_waitingForMonitor = false;
    m_monitorWait.stop();
    m_waitingForXTest = false;
    m_xtestWait.stop();
    if (m_phase != Phase::Releasing)
        return;
    // A key typed last turn may have been caught by a grab of ours, which
    // holds what follows it again.
    m_x.sync();
    readPending();
    if (m_phase != Phase::Releasing)
        return;
    if (m_queue.isEmpty()) {
        // Keys of a chord that starts a paste are still down under the
        // user's fingers: they pass until they are let go, then what
        // follows waits for the paste.
        if (passRestOfChord())
            return;
        if (finishRelease() || m_phase != Phase::Releasing)
            return;
    }
    // The monitor has not passed over the keys that reached us while the
    // keyboards were taken yet: typed again now, one could be taken for it.
    if (!m_took.isEmpty() && m_journal && m_journal->isWatched()) {
        m_waitingForMonitor = true;
        m_monitorWait.start();
        return;
    }
    // The keys up to the next press (the releases before it with it). A key
    // another program still holds on the XTEST keyboard waits until it lets
    // it go there.
    for (const Key& key : std::as_const(m_queue)) {
        if (m_xtestDown.contains(key.keycode)) {
            m_waitingForXTest = true;
            m_xtestWait.start();
            return;
        }
        if (key.press)
            break;
    }
    // The monitor's word that it saw the press comes on the event queue,
    // after this turn.
    QSet<quint32> down = keysDownOnServer();
    const bool watched = m_journal && m_journal->isWatched();
    // With the server held for our keys, the keyboard can't move to another
    // window between the look and the keys.
    beginOwnKeys();
    keepKeysInTheirWindow();
    while (!m_queue.isEmpty()) {
        const Key key = m_queue.takeFirst();
        if (key.press && watched) {
            m_waitingForMonitor = true;
            m_monitorWait.start();
        }
        typeHeldKey(key, down);
        if (!key.press) {
            // The last key of a chord that starts a paste is up: what
            // follows waits for the paste.
            if (holdIfChordLetGo())
                break;
            continue;
        }
        // A key that was let go meanwhile is let go now as well (a modifier
        // aside, which the keys between hold): left down on the XTEST
        // keyboard until its turn, a press of it by another program typing
        // there would come to nothing.
        const bool modifier = m_isModifier && m_isModifier(key.keycode);
        for (int i = 0; i < m_queue.size() && !modifier; ++i) {
            if (m_queue[i].keycode != key.keycode)
                continue;
            if (!m_queue[i].press) {
                typeHeldKey(m_queue.takeAt(i), down);
                holdIfChordLetGo();
            }
            break;
        }
        break;
    }
    endOwnKeys();
    m_x.flush();
    if (!m_waitingForMonitor)
        scheduleNextTurn();
}

bool X11TypingHold::finishRelease()
{
    xcb_connection_t* c = m_x.get();
    // Nobody else's requests run until the keyboards are let go: no key of
    // another program comes in between.
    xcb_grab_server(c);
    m_x.sync();
    readPending();
    if (m_phase != Phase::Releasing || !m_queue.isEmpty()) {
        xcb_ungrab_server(c);
        m_x.flush();
        return false;
    }
    for (const Device& device : std::as_const(m_devices))
        xcb_input_xi_ungrab_device(c, XCB_CURRENT_TIME, device.id);
    m_devices.clear();
    m_holdBound.stop();
    m_turnSettling.stop();
    m_xtestDown.clear();
    // A passage left open for our keys ends with the server grab below.
    m_passageOpen = false;
    m_lifted.clear();
    m_phase = Phase::Off;
    m_chordTyped = false;
    m_chordDown.clear();
    // Keys a keyboard sent before it was let go come now; they are typed at
    // once, before the server listens to anyone else.
    m_x.sync();
    readPending();
    xcb_ungrab_server(c);
    m_x.flush();
    const QSet<quint32> left = std::exchange(m_typedDown, {});
    if (!left.isEmpty())
        Q_EMIT keysLeftDown(left.values().toVector());
    return true;
}

void X11TypingHold::typeHeldKey(const Key& key, QSet<quint32>& down)
{
    using Origin = SyntheticKeyJournal::Origin;
    // The user's typing, which the monitor sees now.
    const Origin origin = Origin::Retyped;
    if (key.press) {
        // The server drops a press of a key it has down (the key that was
        // caught, whose press never reached the application): up first.
        if (down.contains(key.keycode)) {
            if (m_journal)
                m_journal->recordSent(key.keycode, false, Origin::Ours);
            X11KeysDown::liftUnseen(m_x.get(), m_x.root(), key.keycode);
        }
        if (m_journal)
            m_journal->recordSent(key.keycode, true, origin);
        send(key.keycode, true);
        down.insert(key.keycode);
        m_typedDown.insert(key.keycode);
        return;
    }
    // A release of a key that is up would be dropped: there is nothing to
    // type.
    if (!down.contains(key.keycode))
        return;
    if (m_journal)
        m_journal->recordSent(key.keycode, false, origin);
    send(key.keycode, false);
    down.remove(key.keycode);
    m_typedDown.remove(key.keycode);
    Q_EMIT keyTypedUp(key.keycode);
}

void X11TypingHold::pass(quint32 keycode, bool press)
{
    // Not noted in the journal: the user's typing, which the monitor takes
    // as such.
    beginOwnKeys();
    send(keycode, press);
    endOwnKeys();
    m_x.flush();
    if (press) {
        m_typedDown.insert(keycode);
    } else {
        m_typedDown.remove(keycode);
        Q_EMIT keyTypedUp(keycode);
    }
}

void X11TypingHold::send(quint32 keycode, bool press)
{
    xcb_test_fake_input(m_x.get(), press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, uint8_t(keycode),
                        XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

void X11TypingHold::beginOwnKeys()
{
    if (m_passageOpen || m_phase == Phase::Off)
        return;
    bool xtest = false;
    for (const Device& device : std::as_const(m_devices))
        xtest = xtest || device.xtest;
    if (!xtest)
        return;
    xcb_connection_t* c = m_x.get();
    xcb_grab_server(c);
    for (const Device& device : std::as_const(m_devices))
        if (device.xtest)
            xcb_input_xi_ungrab_device(c, XCB_CURRENT_TIME, device.id);
    m_passageOpen = true;
    if (!m_passageEndScheduled) {
        m_passageEndScheduled = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_passageEndScheduled = false;
                if (!m_passageOpen)
                    return;
                endOwnKeys();
                m_x.flush();
            },
            Qt::QueuedConnection);
    }
    // A key another program holds down on the XTEST keyboard, whose press
    // came to us (the application never saw it), is up while our keys pass
    // and down again behind them, as that program left it. A modifier would
    // go with our keys (a Ctrl typed right after a trigger: our backspaces
    // erase words, our Ctrl+V is lost). Any other key would meet ours: the V
    // of our Ctrl+V, typed while that program still holds its V, would end
    // that press, and the program's own release would then come to nothing,
    // so that its V, typed again in its turn, would stay down and swallow its
    // next press. The server's word counts, not the events read so far.
    QSet<quint32> held = xtestKeysDown();
    // The core keyboard's are the application's already (the user's own,
    // pressed again for them): only asked about when there are any.
    if (!held.isEmpty())
        held -= keysDownOnServer();
    for (quint32 keycode : std::as_const(held)) {
        if (m_journal)
            m_journal->recordSent(keycode, false, SyntheticKeyJournal::Origin::Ours);
        X11KeysDown::liftUnseen(c, m_x.root(), keycode);
        m_lifted << keycode;
    }
}

void X11TypingHold::pressLiftedAgain()
{
    if (m_lifted.isEmpty())
        return;
    // Behind the grab: only the XTEST keyboard has it down again, as the
    // program that holds it left it, and the press comes back to us alone.
    // One we typed down meanwhile (its turn came) stays as it is.
    const QSet<quint32> down = xtestKeysDown();
    for (quint32 keycode : std::as_const(m_lifted)) {
        if (down.contains(keycode))
            continue;
        send(keycode, true);
        m_pressedBehind << keycode;
    }
    m_lifted.clear();
}

QSet<quint32> X11TypingHold::xtestKeysDown()
{
    QSet<quint32> down;
    for (const Device& device : std::as_const(m_devices))
        if (device.xtest)
            down += X11KeysDown::onDevice(m_x.get(), uint8_t(device.id));
    return down;
}

void X11TypingHold::endOwnKeys()
{
    if (!m_passageOpen)
        return;
    m_passageOpen = false;
    QVector<std::pair<int, xcb_input_xi_grab_device_cookie_t>> cookies;
    for (int i = 0; i < m_devices.size(); ++i)
        if (m_devices[i].xtest)
            cookies.append({i, grabDevice(m_x, m_devices[i].id)});
    pressLiftedAgain();
    xcb_ungrab_server(m_x.get());
    QVector<int> lost;
    for (const auto& [index, cookie] : std::as_const(cookies))
        if (!granted(m_x, cookie))
            lost.prepend(index);
    for (int index : std::as_const(lost)) {
        qWarning("Keyboard: another program took the XTEST keyboard; its keys are not held back");
        m_devices.removeAt(index);
    }
    if (m_devices.isEmpty() && m_phase != Phase::Off) {
        // Nothing holds any more: what was held goes now.
        m_phase = Phase::Releasing;
        releaseNow();
    }
}

QSet<quint32> X11TypingHold::keysDownOnServer()
{
    return X11KeysDown::onServer(m_x.get());
}

void X11TypingHold::readPending()
{
    if (m_read)
        m_read();
}
