#include "platform/keyboard/XTestKeySender.h"

#include "platform/keyboard/ApplicationChords.h"
#include "platform/keyboard/X11Keyboard.h"
#include "platform/keyboard/X11ModifierMap.h"
#include "platform/keyboard/XkbKeymapIndex.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtDebug>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <memory>

namespace {
constexpr quint16 kShiftMask = 0x1;
constexpr quint16 kControlMask = 0x4;
// Far more than any trigger; a larger count is a caller's mistake.
constexpr int kMaximumBackspaces = 1000;
// How often afterKeysReleased() looks whether the user has let go.
constexpr int kReleasePollMs = 15;
} // namespace

XTestKeySender::XTestKeySender(std::shared_ptr<X11Keyboard> keyboard)
    : m_keyboard(std::move(keyboard))
{}

void XTestKeySender::setPrimarySelectionLender(std::function<bool()> lend)
{
    m_lendPrimarySelection = std::move(lend);
}

bool XTestKeySender::sendPaste()
{
    const bool sent = sendClipboardChord(XKB_KEY_v);
    // Whoever asks the application something next, on any connection, asks
    // after it has the keys.
    if (sent)
        m_keyboard->waitUntilHandled();
    return sent;
}

bool XTestKeySender::sendCopy()
{
    return sendClipboardChord(XKB_KEY_c);
}

bool XTestKeySender::sendBackspaces(int count)
{
    if (count < 1)
        return false;
    return send(Chord{0, XKB_KEY_BackSpace, std::min(count, kMaximumBackspaces)});
}

bool XTestKeySender::sendShiftSpace()
{
    return send(Chord{kShiftMask, XKB_KEY_space, 1});
}

bool XTestKeySender::sendKey(quint32 keysym, bool shift)
{
    return send(Chord{quint16(shift ? kShiftMask : 0), keysym, 1});
}

quint32 XTestKeySender::keyboardWindow()
{
    return m_keyboard ? m_keyboard->keyboardWindow() : 0;
}

void XTestKeySender::afterKeysReleased(int timeoutMs, QObject* context, std::function<void()> then)
{
    const auto anyKeyHeld = [keyboard = m_keyboard] {
        if (!keyboard || !keyboard->isValid())
            return false;
        const QVector<quint32> pressed = keyboard->pressedKeys();
        return std::any_of(pressed.begin(), pressed.end(), [&](quint32 keycode) {
            return !keyboard->modifierMap().isLockKey(keycode);
        });
    };
    if (!context)
        return;
    if (!anyKeyHeld()) {
        then();
        return;
    }
    // The server's key state is asked again until nothing is down: the
    // release comes from the user's keyboard, which tells no one else.
    auto* poll = new QTimer(context);
    poll->setInterval(kReleasePollMs);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(poll, &QTimer::timeout, context,
                     [poll, since, timeoutMs, anyKeyHeld, then = std::move(then)] {
                         if (anyKeyHeld() && since->elapsed() < timeoutMs)
                             return;
                         poll->stop();
                         poll->deleteLater();
                         then();
                     });
    poll->start();
}

bool XTestKeySender::sendClipboardChord(quint32 keysym)
{
    if (!m_keyboard || !m_keyboard->isValid())
        return false;
    const QStringList windowClass = m_keyboard->activeWindowClass();
    const QString instance = windowClass.value(0);
    const QString className = windowClass.value(1);
    switch (clipboardKeysOf(instance, className)) {
    case ClipboardKeys::Control:
        break;
    case ClipboardKeys::ControlShift:
        return send(Chord{quint16(kControlMask | kShiftMask), keysym, 1});
    case ClipboardKeys::ControlAlt:
        return send(Chord{quint16(kControlMask | m_keyboard->modifierMap().alt), keysym, 1});
    case ClipboardKeys::XTerm:
        return sendToXTerm(keysym);
    }
    return send(Chord{kControlMask, keysym, 1});
}

bool XTestKeySender::sendToXTerm(quint32 keysym)
{
    // xterm's Shift+Insert pastes the selection its resource
    // "selectToClipboard" names: the clipboard while it is on, else the
    // primary selection; and what the user selects there goes to that
    // selection at once, so no key copies. The resource may come from
    // anywhere (-xrm, ~/.Xdefaults, the program's own defaults): the clip
    // goes on the primary selection as well for the paste, and Shift+Insert
    // pastes it either way.
    if (keysym != XKB_KEY_v)
        return true;
    if (!m_lendPrimarySelection || !m_lendPrimarySelection()) {
        qWarning("Keyboard: xterm pastes the primary selection, which could not be given the "
                 "clip; no key was sent");
        return false;
    }
    return send(Chord{kShiftMask, XKB_KEY_Insert, 1});
}

bool XTestKeySender::send(const Chord& chord)
{
    if (!m_keyboard || !m_keyboard->isValid())
        return false;
    m_keyboard->refresh();
    const XkbKeymapIndex* keymap = m_keyboard->keymap();
    if (!keymap)
        return false;

    // The key, as the layout and group the user types in now have it; a
    // keysym no group has is bound to a spare key for the moment.
    std::optional<quint32> key = keymap->keycodeToType(chord.keysym, m_keyboard->currentGroup(),
                                                       m_keyboard->temporaryKeys());
    if (!key)
        key = m_keyboard->temporaryKeyFor(chord.keysym);
    if (!key) {
        qWarning("Keyboard: no key can type keysym 0x%x", chord.keysym);
        return false;
    }
    QVector<quint32> modifierKeys;
    for (quint16 mask : {kControlMask, kShiftMask, m_keyboard->modifierMap().alt}) {
        if (!(chord.modifiers & mask))
            continue;
        const std::optional<quint32> modifierKey = m_keyboard->modifierMap().keyOf(mask);
        if (!modifierKey) {
            qWarning("Keyboard: no key sets modifier 0x%x", mask);
            // A spare key bound for the keysym let our keys past the hold.
            m_keyboard->flush();
            return false;
        }
        modifierKeys << *modifierKey;
    }

    // Keys the user still holds (a Shift, an Alt, the Super of a hot key)
    // would change the chord: they go up first and down again afterwards.
    // Lock keys stay as they are; pressing them again would toggle them.
    const QVector<quint32> pressed = m_keyboard->pressedKeys();
    m_keyboard->releaseKeysLetGo(pressed);
    QVector<quint32> held;
    for (quint32 keycode : pressed)
        if (m_keyboard->modifierMap().isModifierKey(keycode) &&
            !m_keyboard->modifierMap().isLockKey(keycode))
            held << keycode;
    // The chord's own key, still down under the user's finger (the C of
    // Ctrl+Alt+C): the server drops a press of a key that is down, so it
    // goes up first. It is not pressed again, which would type it; the
    // user's own release later finds it up and changes nothing.
    const bool keyHeld = pressed.contains(*key) && !held.contains(*key);

    // One of our own hot keys on the same chord would catch the key: it is
    // let go for the moment and taken again right after, on this connection,
    // so the server sees ungrab, keys, grab in that order.
    const bool grabbed = m_keyboard->isGrabbed(*key, chord.modifiers);
    if (grabbed)
        m_keyboard->suspendGrab(*key, chord.modifiers);

    if (keyHeld)
        m_keyboard->sendKey(*key, false);
    for (quint32 keycode : std::as_const(held))
        m_keyboard->sendKey(keycode, false);
    for (quint32 keycode : std::as_const(modifierKeys))
        m_keyboard->sendKey(keycode, true);
    for (int i = 0; i < chord.repeat; ++i) {
        m_keyboard->sendKey(*key, true);
        m_keyboard->sendKey(*key, false);
    }
    for (auto it = modifierKeys.crbegin(); it != modifierKeys.crend(); ++it)
        m_keyboard->sendKey(*it, false);
    for (quint32 keycode : std::as_const(held))
        m_keyboard->pressAgainForUser(keycode);

    if (grabbed)
        m_keyboard->resumeGrab(*key, chord.modifiers);
    m_keyboard->flush();
    return true;
}
