#include "platform/keyboard/X11Keyboard.h"

#include "platform/keyboard/SyntheticKeyJournal.h"
#include "platform/keyboard/X11KeysDown.h"
#include "platform/keyboard/X11ModifierMap.h"
#include "platform/keyboard/X11TypingHold.h"
#include "platform/keyboard/XkbKeymapIndex.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <QAbstractEventDispatcher>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QtDebug>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
// xkb.h names a field "explicit"; it is never used here.
#define explicit explicit_field
#include <xcb/xkb.h>
#undef explicit
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// A temporary key stays bound this long after its last use: the application
// that gets the key reads the new mapping only when it handles the key, and
// it must still find the keysym there.
constexpr int kTemporaryKeyLifetimeMs = 3000;
// Core key events carry keycodes up to 255.
constexpr quint32 kHighestCoreKeycode = 255;

quint32 grabKeyOf(quint32 keycode, quint16 modifiers)
{
    return (keycode << 16) | modifiers;
}

// Sequence numbers wrap: a came before b.
bool sequenceBefore(quint32 a, quint32 b)
{
    return qint32(a - b) < 0;
}

// Let-go grabs kept at most, the oldest forgotten first (a press they
// caught is thawed all the same, only no longer told apart from others).
constexpr int kMostLetGoGrabs = 64;

} // namespace

struct X11Keyboard::Impl {
    XcbConnection x;
    bool valid = false;
    xkb_context* context = nullptr;
    int32_t deviceId = -1;
    uint8_t xkbEventBase = 0;
    std::unique_ptr<XkbKeymapIndex> keymap;
    X11ModifierMap modifiers;
    int group = 0;
    uint8_t inputOpcode = 0; // of XInput 2, whose raw key events tell new presses
    QSet<quint32> freshKeys; // pressed and not yet seen through a grab
    // Keys we pressed again for the user after a chord. XTEST keeps them down
    // on its own device until it releases them, and drops a later press of a
    // key it has down; once the user lets go, they are released there too.
    QSet<quint32> pressedForUser;
    bool pressedForUserReleased = false;
    // What the user types, held back for a moment (with XInput 2).
    std::unique_ptr<X11TypingHold> typing;
    // The core key events of the read under way while its grabbed presses
    // are reported, and the one being reported: a hold that starts there
    // takes the keys after it.
    struct CoreKey {
        quint32 keycode = 0;
        bool press = true;
        quint32 time = 0;
    };
    QVector<CoreKey> readKeys;
    int reporting = -1;
    bool reportingFroze = false;
    bool heldFromReport = false;
    bool keymapDirty = false;
    bool reading = false;
    bool readScheduled = false;

    struct Grab {
        int count = 0;
        QVector<quint16> variants;
        bool freezes = false;
        // The sequence number of the request that placed it: a press the
        // server handled before that was not caught by it.
        quint32 since = 0;
    };
    QHash<quint32, Grab> grabs;
    // Grabs that froze the keyboard with a press and are let go: a press
    // they caught before the server let them go may still be unread, and it
    // holds the keyboard frozen until it is handled, whatever was let go
    // since. Each spans the requests from the grab to its release.
    struct LetGoGrab {
        quint32 key = 0;
        quint32 since = 0;
        quint32 until = 0;
    };
    QVector<LetGoGrab> letGo;
    xcb_atom_t activeWindowAtom = XCB_ATOM_NONE;

    std::shared_ptr<SyntheticKeyJournal> journal = std::make_shared<SyntheticKeyJournal>();
    QHash<quint32, quint32> temporaryKeys; // keysym -> keycode
    QTimer temporaryKeyTimer;
    QSocketNotifier* notifier = nullptr;

    xcb_connection_t* c() const { return x.get(); }
};

X11Keyboard::X11Keyboard(QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    if (!d->x.isValid()) {
        qWarning("Keyboard: cannot connect to the X display");
        return;
    }
    if (!d->x.hasExtension("XTEST")) {
        qWarning("Keyboard: the X server has no XTEST extension");
        return;
    }
    uint16_t major = 0, minor = 0;
    uint8_t errorBase = 0;
    if (!xkb_x11_setup_xkb_extension(
            d->c(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &d->xkbEventBase, &errorBase)) {
        qWarning("Keyboard: the X server has no usable XKB extension");
        return;
    }
    d->deviceId = xkb_x11_get_core_keyboard_device_id(d->c());
    d->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (d->deviceId < 0 || !d->context) {
        qWarning("Keyboard: no core keyboard");
        return;
    }

    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                            XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                              XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                              XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                              XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details = {};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = XCB_XKB_STATE_PART_GROUP_STATE;
    details.stateDetails = XCB_XKB_STATE_PART_GROUP_STATE;
    xcb_xkb_select_events_aux(d->c(), d->deviceId, events, 0, 0, mapParts, mapParts, &details);

    selectRawKeys();
    // Another active window, told with its time.
    d->activeWindowAtom = d->x.atom("_NET_ACTIVE_WINDOW");
    const uint32_t rootEvents[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_change_window_attributes(d->c(), d->x.root(), XCB_CW_EVENT_MASK, rootEvents);
    reloadKeymap();
    if (!d->keymap) {
        qWarning("Keyboard: cannot read the keymap");
        return;
    }
    currentGroup();

    if (d->inputOpcode) {
        d->typing = std::make_unique<X11TypingHold>(d->x, d->journal);
        d->typing->setEventReader([this] { refresh(); });
        d->typing->setModifierTest(
            [this](quint32 keycode) { return d->modifiers.isModifierKey(keycode); });
        // Typed up by the hold, the key is up on the XTEST keyboard already:
        // a release of ours would be taken for the user's.
        connect(d->typing.get(), &X11TypingHold::keyTypedUp, this,
                [this](quint32 keycode) { d->pressedForUser.remove(keycode); });
        connect(d->typing.get(), &X11TypingHold::keysLeftDown, this,
                [this](const QVector<quint32>& keys) {
                    for (quint32 keycode : keys)
                        d->pressedForUser.insert(keycode);
                });
        // The monitor's word comes on its own thread; the hold hears it on
        // ours, after the event it was about.
        QPointer<X11TypingHold> typing(d->typing.get());
        d->journal->setRetypedKeysSeenHandler([typing] {
            if (X11TypingHold* hold = typing.data())
                QMetaObject::invokeMethod(
                    hold,
                    [typing] {
                        if (typing)
                            typing->monitorSawRetypedKeys();
                    },
                    Qt::QueuedConnection);
        });
    }

    d->temporaryKeyTimer.setSingleShot(true);
    d->temporaryKeyTimer.setInterval(kTemporaryKeyLifetimeMs);
    connect(&d->temporaryKeyTimer, &QTimer::timeout, this, &X11Keyboard::restoreTemporaryKeys);

    d->notifier = new QSocketNotifier(d->x.fileDescriptor(), QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, &X11Keyboard::readEvents);
    // Waiting for a reply reads the events that came before it off the
    // socket, where the notifier no longer sees them: they are read before
    // the event loop sleeps. A key press a grab of ours froze the keyboard
    // with must not wait for another event that cannot come.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { refresh(); });
    d->valid = true;
    d->x.flush();
}

X11Keyboard::~X11Keyboard()
{
    d->journal->setRetypedKeysSeenHandler({});
    if (d->valid) {
        if (d->typing)
            d->typing->releaseNow();
        restoreTemporaryKeys();
        // Everything sent is handled before the connection goes: a key
        // release left unread would leave the key down.
        d->x.sync();
    }
    d->typing.reset();
    d->keymap.reset();
    if (d->context)
        xkb_context_unref(d->context);
}

bool X11Keyboard::isValid() const
{
    return d->valid && d->x.isValid();
}

std::shared_ptr<SyntheticKeyJournal> X11Keyboard::journal() const
{
    return d->journal;
}

void X11Keyboard::refresh()
{
    if (!d->reading)
        readEvents();
}

const XkbKeymapIndex* X11Keyboard::keymap() const
{
    return d->keymap.get();
}

int X11Keyboard::currentGroup()
{
    XcbReply<xcb_xkb_get_state_reply_t> state(
        xcb_xkb_get_state_reply(d->c(), xcb_xkb_get_state(d->c(), d->deviceId), nullptr));
    if (state)
        d->group = state->group;
    return d->group;
}

int X11Keyboard::reportedGroup() const
{
    return d->group;
}

const X11ModifierMap& X11Keyboard::modifierMap() const
{
    return d->modifiers;
}

quint16 X11Keyboard::significantModifiers() const
{
    const quint16 all = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                        XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
    return all & ~(d->modifiers.numLock | d->modifiers.scrollLock);
}

QVector<quint16> X11Keyboard::lockVariants() const
{
    QVector<quint16> locks{XCB_MOD_MASK_LOCK};
    if (d->modifiers.numLock)
        locks << d->modifiers.numLock;
    if (d->modifiers.scrollLock && d->modifiers.scrollLock != d->modifiers.numLock)
        locks << d->modifiers.scrollLock;
    QVector<quint16> variants;
    for (int subset = 0; subset < (1 << locks.size()); ++subset) {
        quint16 mask = 0;
        for (int i = 0; i < locks.size(); ++i)
            if (subset & (1 << i))
                mask |= locks[i];
        variants << mask;
    }
    return variants;
}

QVector<quint32> X11Keyboard::pressedKeys()
{
    QVector<quint32> pressed = X11KeysDown::onServer(d->c()).values().toVector();
    std::sort(pressed.begin(), pressed.end());
    return pressed;
}

bool X11Keyboard::grabKey(quint32 keycode, quint16 modifiers)
{
    return grabKeys({KeyGrab{keycode, modifiers}}).value(0, false);
}

QVector<bool> X11Keyboard::grabKeys(const QVector<KeyGrab>& keys, bool freezing)
{
    const uint8_t keyboardMode = freezing ? XCB_GRAB_MODE_SYNC : XCB_GRAB_MODE_ASYNC;
    QVector<bool> granted(keys.size(), false);
    if (!isValid())
        return granted;
    // Every grab is asked for before the first answer is waited for; a key
    // asked for twice is sent once and counted when the answer is known.
    const QVector<quint16> variants = lockVariants();
    struct Asked {
        quint32 key = 0;
        int first = -1; // the index whose request this one shares
        QVector<xcb_void_cookie_t> cookies;
    };
    QVector<Asked> asked(keys.size());
    QHash<quint32, int> sent;
    for (int i = 0; i < keys.size(); ++i) {
        asked[i].key = grabKeyOf(keys[i].keycode, keys[i].modifiers);
        if (d->grabs.contains(asked[i].key))
            continue;
        if (const auto earlier = sent.constFind(asked[i].key); earlier != sent.constEnd()) {
            asked[i].first = *earlier;
            continue;
        }
        sent.insert(asked[i].key, i);
        for (quint16 variant : variants)
            asked[i].cookies << xcb_grab_key_checked(d->c(), 0, d->x.root(),
                                                     keys[i].modifiers | variant, keys[i].keycode,
                                                     XCB_GRAB_MODE_ASYNC, keyboardMode);
    }
    const auto firstSequence = [](const Asked& a) {
        return a.cookies.isEmpty() ? 0u : quint32(a.cookies.front().sequence);
    };
    bool ungrabbed = false;
    for (int i = 0; i < keys.size(); ++i) {
        if (auto found = d->grabs.find(asked[i].key); found != d->grabs.end()) {
            ++found->count;
            granted[i] = true;
            continue;
        }
        if (asked[i].first >= 0)
            continue; // refused along with the first request for the key
        bool refused = false;
        for (const xcb_void_cookie_t& cookie : std::as_const(asked[i].cookies))
            if (XcbReply<xcb_generic_error_t> error{xcb_request_check(d->c(), cookie)})
                refused = true;
        if (refused) {
            // The variants granted may have caught a press meanwhile.
            quint32 until = 0;
            for (quint16 variant : variants)
                until = xcb_ungrab_key(d->c(), keys[i].keycode, d->x.root(),
                                       keys[i].modifiers | variant)
                            .sequence;
            if (freezing)
                rememberLetGo(asked[i].key, firstSequence(asked[i]), until);
            ungrabbed = true;
            continue;
        }
        d->grabs.insert(asked[i].key, Impl::Grab{1, variants, freezing, firstSequence(asked[i])});
        granted[i] = true;
    }
    if (ungrabbed)
        d->x.flush();
    return granted;
}

void X11Keyboard::ungrabKey(quint32 keycode, quint16 modifiers)
{
    const auto found = d->grabs.find(grabKeyOf(keycode, modifiers));
    if (found == d->grabs.end())
        return;
    if (--found->count > 0)
        return;
    quint32 until = 0;
    for (quint16 variant : std::as_const(found->variants))
        until = xcb_ungrab_key(d->c(), keycode, d->x.root(), modifiers | variant).sequence;
    if (found->freezes)
        rememberLetGo(found.key(), found->since, until);
    d->grabs.erase(found);
    d->x.flush();
}

void X11Keyboard::rememberLetGo(quint32 key, quint32 since, quint32 until)
{
    d->letGo.append({key, since, until});
    if (d->letGo.size() > kMostLetGoGrabs)
        d->letGo.removeFirst();
}

bool X11Keyboard::pressFroze(quint32 key, quint32 sequence) const
{
    // The server handled the press after the grab was placed (and, for a
    // grab let go, before it was let go).
    if (const auto grab = d->grabs.constFind(key);
        grab != d->grabs.cend() && grab->freezes && !sequenceBefore(sequence, grab->since))
        return true;
    return std::any_of(d->letGo.cbegin(), d->letGo.cend(), [&](const Impl::LetGoGrab& grab) {
        return grab.key == key && !sequenceBefore(sequence, grab.since) &&
               sequenceBefore(sequence, grab.until);
    });
}

bool X11Keyboard::isGrabbed(quint32 keycode, quint16 modifiers) const
{
    return d->grabs.contains(grabKeyOf(keycode, modifiers));
}

void X11Keyboard::releaseKeyboard()
{
    xcb_ungrab_keyboard(d->c(), XCB_CURRENT_TIME);
    // Answered once the server has let go. A grab another connection asks
    // for next (the menu a hot key opens asks on the toolkit's) is in no
    // order with what this one sent: on a busy server it could come first
    // and be refused.
    d->x.sync();
}

void X11Keyboard::sendKey(quint32 keycode, bool press)
{
    // While typing is held, our keys pass the hold's grab of the XTEST
    // keyboard; flush() closes it behind them.
    if (d->typing)
        d->typing->beginOwnKeys();
    d->journal->recordSent(keycode, press);
    xcb_test_fake_input(d->c(), press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME,
                        XCB_WINDOW_NONE, 0, 0, 0);
}

void X11Keyboard::liftUnseen(quint32 keycode)
{
    if (d->typing)
        d->typing->beginOwnKeys();
    d->journal->recordSent(keycode, false);
    X11KeysDown::liftUnseen(d->c(), d->x.root(), keycode);
}

void X11Keyboard::pressAgainForUser(quint32 keycode)
{
    // A press that reached us while typing is held never reached the
    // application: the hold types it in its turn, after the keys before it.
    if (d->typing && d->typing->holdsPressOf(keycode))
        return;
    sendKey(keycode, true);
    d->pressedForUser.insert(keycode);
}

void X11Keyboard::releaseKeysLetGo(const QVector<quint32>& pressed)
{
    for (auto it = d->pressedForUser.begin(); it != d->pressedForUser.end();) {
        if (pressed.contains(*it)) {
            ++it;
            continue;
        }
        sendKey(*it, false);
        it = d->pressedForUser.erase(it);
    }
}

void X11Keyboard::suspendGrab(quint32 keycode, quint16 modifiers)
{
    const auto found = d->grabs.constFind(grabKeyOf(keycode, modifiers));
    if (found == d->grabs.constEnd())
        return;
    for (quint16 variant : found->variants)
        xcb_ungrab_key(d->c(), keycode, d->x.root(), modifiers | variant);
}

void X11Keyboard::resumeGrab(quint32 keycode, quint16 modifiers)
{
    const auto found = d->grabs.constFind(grabKeyOf(keycode, modifiers));
    if (found == d->grabs.constEnd())
        return;
    QVector<xcb_void_cookie_t> cookies;
    for (quint16 variant : found->variants)
        cookies << xcb_grab_key_checked(d->c(), 0, d->x.root(), modifiers | variant, keycode,
                                        XCB_GRAB_MODE_ASYNC,
                                        found->freezes ? XCB_GRAB_MODE_SYNC : XCB_GRAB_MODE_ASYNC);
    for (const xcb_void_cookie_t& cookie : cookies)
        if (XcbReply<xcb_generic_error_t> error{xcb_request_check(d->c(), cookie)})
            qWarning("Keyboard: key %u with modifiers 0x%x was taken while a synthetic key "
                     "passed; its hot key no longer fires",
                     keycode, modifiers);
}

std::optional<quint32> X11Keyboard::temporaryKeyFor(quint32 keysym)
{
    if (!isValid() || !d->keymap)
        return std::nullopt;
    if (const auto found = d->temporaryKeys.constFind(keysym); found != d->temporaryKeys.cend()) {
        d->temporaryKeyTimer.start();
        return *found;
    }
    QVector<quint32> taken = temporaryKeys();
    taken << d->modifiers.modifierKeys();
    const quint32 highest = std::min<quint32>(d->keymap->maxKeycode(), kHighestCoreKeycode);
    const std::optional<quint32> spare =
        d->keymap->spareKeycode(d->keymap->minKeycode(), highest, taken);
    if (!spare)
        return std::nullopt;
    const xcb_keysym_t keysyms[2] = {keysym, xkb_keysym_to_upper(keysym)};
    // The XTEST keyboard that types it must be attached to take the new
    // mapping, also while typing is held; flush() lets it be held again.
    if (d->typing)
        d->typing->beginOwnKeys();
    XcbReply<xcb_generic_error_t> error{
        xcb_request_check(d->c(), xcb_change_keyboard_mapping_checked(
                                      d->c(), 1, static_cast<xcb_keycode_t>(*spare), 2, keysyms))};
    if (error) {
        flush();
        return std::nullopt;
    }
    d->temporaryKeys.insert(keysym, *spare);
    d->temporaryKeyTimer.start();
    return spare;
}

QVector<quint32> X11Keyboard::temporaryKeys() const
{
    return d->temporaryKeys.values().toVector();
}

void X11Keyboard::restoreTemporaryKeys()
{
    if (d->temporaryKeys.isEmpty())
        return;
    const xcb_keysym_t none = XKB_KEY_NoSymbol;
    if (d->typing)
        d->typing->beginOwnKeys();
    for (quint32 keycode : std::as_const(d->temporaryKeys))
        xcb_change_keyboard_mapping(d->c(), 1, static_cast<xcb_keycode_t>(keycode), 1, &none);
    d->temporaryKeys.clear();
    d->temporaryKeyTimer.stop();
    // Also closes the passage behind the mapping: held open, the server
    // would stay grabbed and every other program wait on it.
    flush();
}

void X11Keyboard::flush()
{
    if (d->typing)
        d->typing->endOwnKeys();
    d->x.flush();
    // A round trip may have moved events into the connection's queue, where
    // the socket notifier does not see them.
    if (!d->readScheduled) {
        d->readScheduled = true;
        QTimer::singleShot(0, this, [this] {
            d->readScheduled = false;
            refresh();
        });
    }
}

bool X11Keyboard::holdTyping()
{
    if (!isValid() || !d->typing)
        return false;
    QVector<X11TypingHold::Key> caught;
    if (d->reporting >= 0 && !d->heldFromReport) {
        // The keys that came through the grab after the press being
        // reported reached only us: they are held first.
        for (int i = d->reporting + 1; i < d->readKeys.size(); ++i)
            caught.append({d->readKeys[i].keycode, d->readKeys[i].press, d->readKeys[i].time});
        d->heldFromReport = true;
    }
    const bool held = d->typing->hold(caught);
    flush();
    return held;
}

bool X11Keyboard::holdTypingAfterRelease()
{
    if (!isValid() || !d->typing)
        return false;
    QVector<quint32> lockKeys;
    for (quint32 keycode : d->modifiers.modifierKeys())
        if (d->modifiers.isLockKey(keycode))
            lockKeys << keycode;
    const bool held = d->typing->holdAfterRelease(lockKeys);
    flush();
    return held;
}

void X11Keyboard::typingWaitsForPaste()
{
    if (d->typing)
        d->typing->waitForPaste();
}

void X11Keyboard::releaseTyping()
{
    if (d->typing)
        d->typing->release();
}

void X11Keyboard::setTypingHoldBound(int milliseconds)
{
    if (d->typing)
        d->typing->setHoldBound(milliseconds);
}

bool X11Keyboard::holdsTyping() const
{
    return d->typing && d->typing->isHolding();
}

bool X11Keyboard::tookKey(quint32 keycode, std::optional<bool> press)
{
    return d->typing && d->typing->tookKey(keycode, press);
}

void X11Keyboard::forgetTakenKeys()
{
    if (d->typing)
        d->typing->forgetTakenKeys();
}

void X11Keyboard::typeAgain(quint32 keycode)
{
    if (!isValid())
        return;
    // Our own grabs of the key (the one that caught it among them) would
    // catch it again.
    QVector<quint16> grabbed;
    for (auto it = d->grabs.cbegin(); it != d->grabs.cend(); ++it)
        if ((it.key() >> 16) == keycode)
            grabbed << quint16(it.key() & 0xffff);
    for (quint16 modifiers : std::as_const(grabbed))
        suspendGrab(keycode, modifiers);
    // A modifier pressed after the caught key (Ctrl+Alt of a chord typed
    // right after it) reached us, not the application, yet the server counts
    // it down: up, so that the key comes as it was typed. The hold presses it
    // in its turn.
    if (d->typing)
        for (quint32 pressed : pressedKeys())
            if (d->modifiers.isModifierKey(pressed) && !d->modifiers.isLockKey(pressed) &&
                d->typing->holdsPressOf(pressed))
                sendKey(pressed, false);
    // The caught press left the key down on the server, which would drop
    // another press of it: up, unseen by the application, then the press
    // the user made.
    liftUnseen(keycode);
    sendKey(keycode, true);
    sendKey(keycode, false);
    for (quint16 modifiers : std::as_const(grabbed))
        resumeGrab(keycode, modifiers);
    flush();
}

void X11Keyboard::sync()
{
    if (!isValid())
        return;
    // The answer comes after every event the server sent before it.
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(d->c());
    XcbReply<xcb_get_input_focus_reply_t> answer(
        xcb_get_input_focus_reply(d->c(), cookie, nullptr));
    const quint32 through = cookie.sequence;
    if (d->reading)
        return;
    readEvents();
    // A grab let go before then caught nothing that is still unread.
    d->letGo.removeIf(
        [through](const Impl::LetGoGrab& grab) { return sequenceBefore(grab.until, through); });
}

void X11Keyboard::waitUntilHandled()
{
    if (isValid())
        d->x.sync();
}

bool X11Keyboard::focusIsOurs()
{
    return isValid() && X11Windows::focusIsOwn(d->x, X11Windows::ownWindows());
}

quint32 X11Keyboard::keyboardWindow()
{
    const quint32 none = XCB_WINDOW_NONE;
    return isValid() ? X11Windows::focusedTopLevel(d->x).value_or(none) : none;
}

QStringList X11Keyboard::activeWindowClass()
{
    const std::optional<xcb_window_t> active = X11Windows::activeWindow(d->x);
    if (!active)
        return {};
    const X11Windows::ClassHint hint = X11Windows::classHint(d->x, *active);
    return {hint.instance, hint.className};
}

void X11Keyboard::readEvents()
{
    if (!d->valid || d->reading)
        return;
    d->reading = true;
    bool groupMoved = false;
    struct Press {
        quint32 keycode;
        quint16 modifiers;
        bool repeat;
        int index; // in readKeys
        bool froze;
    };
    QVector<Press> pressed;
    QVector<Impl::CoreKey> readKeys;
    // Clicks and changes of the active window read, in order.
    struct Turn {
        quint32 time;
        bool click;
    };
    QVector<Turn> turns;
    // A key press came through one of our grabs.
    bool pressRead = false;
    while (xcb_generic_event_t* raw = xcb_poll_for_event(d->c())) {
        XcbReply<xcb_generic_event_t> event(raw);
        const uint8_t type = event->response_type & 0x7f;
        if (type == 0) {
            const auto* error = reinterpret_cast<xcb_generic_error_t*>(event.get());
            qWarning("Keyboard: X error %u on request %u.%u", error->error_code, error->major_code,
                     error->minor_code);
        } else if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            // A grab sees the first press of a key and then its auto-repeat;
            // only a key pressed anew since (a raw press) is a new press.
            const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event.get());
            const bool press = type == XCB_KEY_PRESS;
            const bool repeat = press && d->inputOpcode && !d->freshKeys.remove(key->detail);
            const quint16 modifiers = key->state & significantModifiers();
            bool froze = false;
            if (press) {
                froze = pressFroze(grabKeyOf(key->detail, modifiers), event->full_sequence);
                // Only a grab of ours sends us a press. Whatever grab it came
                // through, one that nobody holds typing from is let through
                // below: a keyboard frozen by a grab let go before its press
                // was read would stay frozen for good.
                pressRead = true;
            }
            if (d->typing && d->typing->takesKeyboards()) {
                // Typed while the keyboards were being taken for a hold:
                // held with the rest.
                d->typing->coreKeyEvent(key->detail, press, key->time);
            } else {
                if (press)
                    pressed.append({key->detail, modifiers, repeat, int(readKeys.size()), froze});
                readKeys.append({key->detail, press, key->time});
            }
        } else if (type == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event.get());
            if (d->inputOpcode && generic->extension == d->inputOpcode) {
                const auto* raw = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event.get());
                if (generic->event_type == XCB_INPUT_KEY_PRESS ||
                    generic->event_type == XCB_INPUT_KEY_RELEASE) {
                    // A key of a keyboard whose typing we hold (or held).
                    const auto* key = reinterpret_cast<xcb_input_key_press_event_t*>(event.get());
                    if (d->typing)
                        d->typing->keyEvent(key->sourceid, key->detail,
                                            generic->event_type == XCB_INPUT_KEY_PRESS, key->time);
                } else if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                    // Buttons 4 to 7 scroll; they put the keyboard nowhere.
                    const auto* button =
                        reinterpret_cast<xcb_input_raw_button_press_event_t*>(event.get());
                    if (button->detail >= 1 && button->detail <= 3)
                        turns.append({button->time, true});
                } else if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS)
                    d->freshKeys.insert(raw->detail);
                else if (generic->event_type == XCB_INPUT_RAW_KEY_RELEASE) {
                    d->freshKeys.remove(raw->detail);
                    if (d->pressedForUser.contains(raw->detail))
                        d->pressedForUserReleased = true;
                }
            }
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
            if (notify->window == d->x.root() && notify->atom == d->activeWindowAtom)
                turns.append({notify->time, false});
        } else if (type == XCB_MAPPING_NOTIFY) {
            d->keymapDirty = true;
        } else if (type == d->xkbEventBase) {
            const uint8_t xkbType = reinterpret_cast<const uint8_t*>(event.get())[1];
            if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) {
                d->keymapDirty = true;
            } else if (xkbType == XCB_XKB_STATE_NOTIFY) {
                const auto* state = reinterpret_cast<xcb_xkb_state_notify_event_t*>(event.get());
                if (state->group != d->group) {
                    d->group = state->group;
                    groupMoved = true;
                }
            }
        }
    }
    if (xcb_connection_has_error(d->c()) && d->notifier) {
        qWarning("Keyboard: the connection to the X display is lost");
        d->notifier->setEnabled(false);
        d->valid = false;
    }
    const bool keymapMoved = d->keymapDirty;
    if (keymapMoved)
        reloadKeymap();
    if (d->pressedForUserReleased) {
        d->pressedForUserReleased = false;
        releaseKeysLetGo(pressedKeys());
        if (d->typing)
            d->typing->endOwnKeys();
        d->x.flush();
    }
    d->reading = false;

    if (keymapMoved)
        Q_EMIT keymapChanged();
    else if (groupMoved)
        Q_EMIT groupChanged();
    if (d->typing)
        for (const Turn& turn : std::as_const(turns))
            d->typing->userTurned(turn.time, turn.click);
    // A handler that holds typing from the press it is told of takes the
    // keys read after it; they are not reported.
    const QVector<Impl::CoreKey> outerKeys = std::exchange(d->readKeys, readKeys);
    const int outerReporting = std::exchange(d->reporting, -1);
    const bool outerFroze = d->reportingFroze;
    const bool outerHeld = std::exchange(d->heldFromReport, false);
    for (const Press& press : std::as_const(pressed)) {
        d->reporting = press.index;
        d->reportingFroze = press.froze;
        Q_EMIT grabbedKeyPressed(press.keycode, press.modifiers, press.repeat);
        if (d->heldFromReport)
            break;
    }
    // Nobody held typing from the press: the keyboard goes on, frozen or
    // not (letting a keyboard go on that is not frozen changes nothing).
    if (pressRead && !d->heldFromReport && d->valid) {
        xcb_allow_events(d->c(), XCB_ALLOW_ASYNC_KEYBOARD, XCB_CURRENT_TIME);
        d->x.flush();
    }
    d->readKeys = outerKeys;
    d->reporting = outerReporting;
    d->reportingFroze = outerFroze;
    d->heldFromReport = outerHeld;
}

bool X11Keyboard::reportedPressFroze() const
{
    return d->reporting >= 0 && d->reportingFroze;
}

bool X11Keyboard::tellsRepeats() const
{
    return d->inputOpcode != 0;
}

void X11Keyboard::selectRawKeys()
{
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(d->c(), &xcb_input_id);
    if (!input || !input->present)
        return;
    XcbReply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        d->c(), xcb_input_xi_query_version(d->c(), 2, 2), nullptr));
    if (!version || (version->major_version < 2))
        return;
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1},
              XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                  XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    if (XcbReply<xcb_generic_error_t> error{xcb_request_check(
            d->c(), xcb_input_xi_select_events_checked(d->c(), d->x.root(), 1, &mask.head))})
        return;
    d->inputOpcode = input->major_opcode;
}

void X11Keyboard::reloadKeymap()
{
    d->keymapDirty = false;
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(d->context, d->c(), d->deviceId,
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        qWarning("Keyboard: cannot read the new keymap; keeping the previous one");
        return;
    }
    d->keymap = std::make_unique<XkbKeymapIndex>(keymap);
    xkb_keymap_unref(keymap);

    d->modifiers = X11ModifierMap::read(d->c(), *d->keymap);
}
