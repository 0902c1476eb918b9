/*
 * Turns key combinations into keycodes and modifier bits, grabs those through the shared
 * X11Keyboard and runs the matching action when a grabbed key is pressed. A registration outlives
 * its grabs: its combination is what was asked for, while its keycodes list only what is held at
 * the moment, and is empty while grabs are suspended or when the keys could not be had.
 * Registering, resuming and every keymap or group change go through placementOf() to find the keys
 * anew. A press is matched against the held keycodes, and its action is queued on the event loop
 * instead of being called from the key handler.
 */
#include "platform/keyboard/X11HotKeyCenter.h"

#include "platform/keyboard/X11Keyboard.h"
#include "platform/keyboard/X11ModifierMap.h"
#include "platform/keyboard/XkbKeymapIndex.h"

#include <QSet>
#include <QtDebug>

#include <algorithm>

namespace {
// How often a key that fired is checked for being released; until then its
// auto-repeat does not fire again.
constexpr int kHeldKeyPollMs = 25;
} // namespace

X11HotKeyCenter::X11HotKeyCenter(std::shared_ptr<X11Keyboard> keyboard, QObject* parent)
    : QObject(parent), m_keyboard(std::move(keyboard))
{
    m_heldKeyTimer.setInterval(kHeldKeyPollMs);
    connect(&m_heldKeyTimer, &QTimer::timeout, this, &X11HotKeyCenter::watchHeldKeys);
    // A null keyboard is allowed: nothing is connected, and each registration that is asked for is
    // answered with Unavailable.
    if (m_keyboard) {
        connect(m_keyboard.get(), &X11Keyboard::keymapChanged, this, &X11HotKeyCenter::placeAgain);
        connect(m_keyboard.get(), &X11Keyboard::groupChanged, this, &X11HotKeyCenter::placeAgain);
        connect(m_keyboard.get(), &X11Keyboard::grabbedKeyPressed, this,
                &X11HotKeyCenter::keyPressed);
    }
}

X11HotKeyCenter::~X11HotKeyCenter()
{
    for (const Registration& registration : std::as_const(m_registrations))
        ungrab(registration);
}

// A batch of one, so that single and grouped registrations follow the same checks and the same
// rollback.
HotKeyCenter::Result X11HotKeyCenter::registerHotKey(const QString& identifier,
                                                     const KeyCombo& combo,
                                                     std::function<void()> action)
{
    return registerHotKeys({Request{identifier, combo, std::move(action)}}).value(0);
}

// Compares only with registrations already kept, not with other requests of the same batch;
// registerHotKeys() splits the batch so that this is enough.
HotKeyCenter::Result X11HotKeyCenter::precheck(const QString& identifier,
                                               const KeyCombo& combo) const
{
    if (!m_keyboard || !m_keyboard->isValid())
        return Result::Unavailable;
    if (m_registrations.contains(identifier))
        return Result::DuplicateIdentifier;
    if (combo.doubledModifiers())
        return Result::InvalidCombination;
    for (const Registration& registration : std::as_const(m_registrations))
        if (registration.combo == combo)
            return Result::TakenByAnotherHotKey;
    return Result::Registered;
}

QList<HotKeyCenter::Result> X11HotKeyCenter::registerHotKeys(const QList<Request>& requests)
{
    // Runs in which no identifier or combination comes twice are answered
    // together; a request that repeats one waits for the answers before it.
    QList<Result> results;
    results.reserve(requests.size());
    qsizetype start = 0;
    while (start < requests.size()) {
        // Requests with identifiers a, b, a make the runs [a, b] and [a]. The last is then a
        // duplicate if the first was kept, and gets its own chance if the first was refused. The
        // sets start empty, so a run takes at least one request and the outer loop moves on.
        QSet<QString> identifiers;
        QList<KeyCombo> combos;
        qsizetype end = start;
        for (; end < requests.size(); ++end) {
            const Request& request = requests.at(end);
            if (identifiers.contains(request.identifier) || combos.contains(request.combo))
                break;
            identifiers.insert(request.identifier);
            combos << request.combo;
        }
        results << registerRun(requests.mid(start, end - start));
        start = end;
    }
    return results;
}

// Works in three steps: check each request and collect its keys, ask for all keys in one call,
// then keep or undo each request by its share of the answers. results, asked and requests share
// one index throughout.
QList<HotKeyCenter::Result> X11HotKeyCenter::registerRun(const QList<Request>& requests)
{
    QList<Result> results;
    results.reserve(requests.size());
    // Comes before the placements below, which read the keymap and the modifier map.
    if (m_keyboard && m_keyboard->isValid())
        m_keyboard->refresh();
    // What each request asks of the keyboard; its keys follow one another
    // in `keys` from `firstKey`.
    struct Asked {
        Placement placement;
        qsizetype firstKey = 0;
    };
    QVector<Asked> asked(requests.size());
    QVector<X11Keyboard::KeyGrab> keys;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const Request& request = requests.at(i);
        Result result = precheck(request.identifier, request.combo);
        if (result == Result::Registered) {
            asked[i].placement = placementOf(request.combo);
            // An empty placement means that there is no keymap or that it has no key for this
            // combination.
            if (asked[i].placement.keycodes.isEmpty())
                result = Result::InvalidCombination;
        }
        results << result;
        if (result != Result::Registered)
            continue;
        // If the first request needs two keycodes and the second one, their firstKey values are 0
        // and 2, and the second reads its answer at granted[2]. A refused request adds no keys,
        // and its firstKey is not read.
        asked[i].firstKey = keys.size();
        for (quint32 keycode : std::as_const(asked[i].placement.keycodes))
            keys << X11Keyboard::KeyGrab{keycode, asked[i].placement.modifiers};
    }
    if (keys.isEmpty())
        return results;
    const QVector<bool> granted = m_keyboard->grabKeys(keys);
    for (qsizetype i = 0; i < requests.size(); ++i) {
        if (results.at(i) != Result::Registered)
            continue;
        const Placement& placement = asked[i].placement;
        const qsizetype count = placement.keycodes.size();
        // A combination may sit on several keycodes, and it counts as registered only when every
        // one was granted.
        const bool all = std::all_of(granted.begin() + asked[i].firstKey,
                                     granted.begin() + asked[i].firstKey + count,
                                     [](bool taken) { return taken; });
        if (!all) {
            // Nothing of a combination another program partly holds is kept.
            for (qsizetype k = 0; k < count; ++k)
                if (granted.at(asked[i].firstKey + k))
                    m_keyboard->ungrabKey(placement.keycodes.at(k), placement.modifiers);
            results[i] = Result::TakenByAnotherProgram;
            continue;
        }
        keep(requests.at(i).identifier, Registration{requests.at(i).combo, requests.at(i).action,
                                                     placement.keycodes, placement.modifiers});
    }
    m_keyboard->flush();
    return results;
}

void X11HotKeyCenter::keep(const QString& identifier, Registration registration)
{
    if (m_suspended) {
        // Free to take; taken for real on resume.
        ungrab(registration);
        m_keyboard->flush();
        // The empty list says that nothing is held, so a later ungrab() releases nothing; the
        // resume needs only the combination.
        registration.keycodes.clear();
    }
    m_registrations.insert(identifier, std::move(registration));
}

// An unknown identifier is ignored. A press whose action is still queued does not run it after
// this, because the queued call looks the identifier up again.
void X11HotKeyCenter::unregisterHotKey(const QString& identifier)
{
    const auto found = m_registrations.find(identifier);
    if (found == m_registrations.end())
        return;
    ungrab(*found);
    m_registrations.erase(found);
}

bool X11HotKeyCenter::isRegistered(const QString& identifier) const
{
    return m_registrations.contains(identifier);
}

std::optional<KeyCombo> X11HotKeyCenter::keyCombo(const QString& identifier) const
{
    const auto found = m_registrations.constFind(identifier);
    if (found == m_registrations.constEnd())
        return std::nullopt;
    return found->combo;
}

QStringList X11HotKeyCenter::identifiers() const
{
    return m_registrations.keys();
}

std::optional<KeyCombo> X11HotKeyCenter::keyComboForKeyPress(quint32 nativeScanCode,
                                                             quint32 nativeModifiers) const
{
    if (!m_keyboard || !m_keyboard->keymap())
        return std::nullopt;
    // Bits 13 and 14 of an X key event's state hold the layout group and the low eight bits the
    // modifiers; the pointer buttons between them are masked out. A state of 0x2004 is group 1
    // with Control held.
    const int group = (nativeModifiers >> 13) & 0x3;
    const int keyCode = m_keyboard->keymap()->macKeyCodeOf(nativeScanCode, group);
    const quint64 flags = m_keyboard->modifierMap().eventFlags(nativeModifiers & 0xff);
    // Caps Lock is a state, not part of a shortcut.
    return KeyCombo::make(keyCode, carbonFlagsFromEvent(flags & ~quint64(EventModifierCapsLock)));
}

quint32 X11HotKeyCenter::modifiersTakenByAnotherProgram()
{
    if (!m_keyboard || !m_keyboard->isValid())
        return 0;
    m_keyboard->refresh();
    const X11ModifierMap& masks = m_keyboard->modifierMap();
    // The same pairing as in placementOf(): the Control key stands for Command and Super for
    // Control. If only the Super key is refused, the result is CarbonControlKey.
    const struct {
        quint16 mask;
        quint32 carbon;
    } modifiers[] = {{masks.super, CarbonControlKey},
                     {masks.alt, CarbonOptionKey},
                     {masks.control, CarbonCommandKey},
                     {masks.shift, CarbonShiftKey}};
    QVector<X11Keyboard::KeyGrab> keys;
    QVector<quint32> carbon;
    for (const auto& modifier : modifiers) {
        // The left key of the modifier, the one a user holds.
        if (const std::optional<quint32> key = masks.keyOf(modifier.mask)) {
            keys << X11Keyboard::KeyGrab{*key, 0};
            carbon << modifier.carbon;
        }
    }
    const QVector<bool> granted = m_keyboard->grabKeys(keys);
    quint32 taken = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (granted.value(i))
            m_keyboard->ungrabKey(keys.at(i).keycode, 0);
        else
            taken |= carbon.at(i);
    }
    // The keys are free again for others once this returns.
    m_keyboard->sync();
    return taken;
}

// Returns no keycodes when there is no keymap or no fitting key, and callers must test for that.
// Command+Shift, for example, becomes masks.control | masks.shift.
X11HotKeyCenter::Placement X11HotKeyCenter::placementOf(const KeyCombo& combo) const
{
    Placement placement;
    const XkbKeymapIndex* keymap = m_keyboard->keymap();
    if (!keymap)
        return placement;
    placement.keycodes = keymap->keycodesForMacKey(combo.keyCode(), m_keyboard->reportedGroup(),
                                                   m_keyboard->temporaryKeys());
    const X11ModifierMap& masks = m_keyboard->modifierMap();
    const quint32 flags = combo.modifiers();
    if (flags & CarbonCommandKey)
        placement.modifiers |= masks.control;
    if (flags & CarbonShiftKey)
        placement.modifiers |= masks.shift;
    if (flags & CarbonOptionKey)
        placement.modifiers |= masks.alt;
    if (flags & CarbonControlKey)
        placement.modifiers |= masks.super;
    return placement;
}

// Takes all keycodes or none: at the first refusal those already taken are given back. An empty
// placement would count as success, so grabAgain() rules it out first.
bool X11HotKeyCenter::grab(const Placement& placement)
{
    QVector<quint32> grabbed;
    for (quint32 keycode : placement.keycodes) {
        if (!m_keyboard->grabKey(keycode, placement.modifiers)) {
            for (quint32 done : std::as_const(grabbed))
                m_keyboard->ungrabKey(done, placement.modifiers);
            return false;
        }
        grabbed << keycode;
    }
    m_keyboard->flush();
    return true;
}

// Leaves the keycodes in the registration; a caller that keeps the registration must clear them,
// or they would still read as held.
void X11HotKeyCenter::ungrab(const Registration& registration)
{
    if (!m_keyboard)
        return;
    for (quint32 keycode : registration.keycodes)
        m_keyboard->ungrabKey(keycode, registration.modifiers);
}

void X11HotKeyCenter::setGrabsSuspended(bool suspended)
{
    if (suspended == m_suspended || !m_keyboard)
        return;
    // Only the grabs go: registrations stay in the map, so identifiers remain taken and
    // isRegistered() still answers true. On resume the keys are worked out afresh, since
    // placeAgain() skips changes in the meantime.
    m_suspended = suspended;
    for (auto it = m_registrations.begin(); it != m_registrations.end(); ++it) {
        if (suspended) {
            ungrab(*it);
            it->keycodes.clear();
        } else {
            grabAgain(it.key(), *it, placementOf(it->combo));
        }
    }
    m_keyboard->flush();
}

// Expects the old grabs to be released and the keycodes cleared. On failure the list stays empty
// and the registration is kept, so a later keymap or group change can still bring the hot key
// back.
void X11HotKeyCenter::grabAgain(const QString& identifier, Registration& registration,
                                const Placement& placement)
{
    if (placement.keycodes.isEmpty()) {
        qWarning("Hot key %s: the keyboard has no key for %s any more", qPrintable(identifier),
                 qPrintable(registration.combo.displayString()));
    } else if (!grab(placement)) {
        qWarning("Hot key %s: %s now belongs to another program", qPrintable(identifier),
                 qPrintable(registration.combo.displayString()));
    } else {
        registration.keycodes = placement.keycodes;
    }
    // Stored after a failure too, because placeAgain() compares it. A combination the keyboard
    // lacks then equals its next empty placement and is not warned about again, while one held by
    // another program differs and is retried.
    registration.modifiers = placement.modifiers;
}

void X11HotKeyCenter::placeAgain()
{
    // Nothing is grabbed while suspended; the resume places every key anew.
    if (m_suspended)
        return;
    // The keymap, the modifier map or the layout group changed: the same
    // combination may now be other keys, or other modifier bits.
    for (auto it = m_registrations.begin(); it != m_registrations.end(); ++it) {
        const Placement placement = placementOf(it->combo);
        // An unchanged placement keeps its grabs, so there is no moment in which its key would
        // slip through to another program.
        if (placement.keycodes == it->keycodes && placement.modifiers == it->modifiers)
            continue;
        // Must precede grabAgain(), which overwrites the modifiers that the old grabs were made
        // with.
        ungrab(*it);
        it->keycodes.clear();
        grabAgain(it.key(), *it, placement);
    }
    m_keyboard->flush();
}

void X11HotKeyCenter::keyPressed(quint32 keycode, quint16 modifiers, bool repeat)
{
    // A key passes a grab once per press; its auto-repeat would pass it again
    // while it is held.
    if (repeat)
        return;
    // Without repeat information an auto-repeat looks like a new press, so keys that have fired
    // are remembered in m_heldKeys and checked against the keys that are really down.
    if (!m_keyboard->tellsRepeats() && m_heldKeys.contains(keycode)) {
        // Still down: its auto-repeat. Up by now: a new press, handled late.
        if (m_keyboard->pressedKeys().contains(keycode))
            return;
        m_heldKeys.remove(keycode);
    }
    // The modifiers must be equal, not just included: a press with Control and Shift does not fire
    // a hot key on Control alone. Suspended registrations have no keycodes and never match.
    auto match = m_registrations.cbegin();
    while (match != m_registrations.cend() &&
           !(match->modifiers == modifiers && match->keycodes.contains(keycode)))
        ++match;
    if (match == m_registrations.cend())
        return;
    // Copied, because the registration may be gone or changed by the time the queued call runs.
    const QString identifier = match.key();
    const KeyCombo combo = match->combo;
    // Free the keyboard at once, so that a menu the action opens can take it.
    m_keyboard->releaseKeyboard();
    if (!m_keyboard->tellsRepeats()) {
        m_heldKeys.insert(keycode);
        m_heldKeyTimer.start();
    }
    // The action runs on its own turn of the event loop: it may run a modal
    // dialog or unregister hot keys, including its own.
    QMetaObject::invokeMethod(
        this,
        [this, identifier, combo] {
            // Looked up anew: if the hot key was unregistered, or its identifier now has another
            // combination, the press is dropped.
            const auto found = m_registrations.constFind(identifier);
            if (found == m_registrations.constEnd() || found->combo != combo)
                return;
            // A copy keeps the function alive while it runs, even if it unregisters its own hot
            // key and so destroys the stored one.
            const std::function<void()> action = found->action;
            if (action)
                action();
        },
        Qt::QueuedConnection);
}

// Forgets the keys that have gone up, so that their next press fires again, and stops polling when
// none is left; keyPressed() restarts the timer.
void X11HotKeyCenter::watchHeldKeys()
{
    const QVector<quint32> pressed = m_keyboard->pressedKeys();
    for (auto it = m_heldKeys.begin(); it != m_heldKeys.end();)
        it = pressed.contains(*it) ? std::next(it) : m_heldKeys.erase(it);
    if (m_heldKeys.isEmpty())
        m_heldKeyTimer.stop();
}
