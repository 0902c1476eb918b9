#include "platform/keyboard/X11KeyHold.h"

#include "platform/keyboard/GlobalEventMonitor.h"
#include "platform/keyboard/X11Keyboard.h"
#include "platform/keyboard/X11ModifierMap.h"
#include "platform/keyboard/XkbKeymapIndex.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>

namespace {
// Presses nobody asked about are forgotten past this many.
constexpr int kMostCaught = 8;

// The keys that type the character in the group, in either case, at the
// first two levels (alone or with Shift).
QVector<quint32> keycodesTyping(const XkbKeymapIndex& keymap, const QString& character, int group)
{
    QVector<quint32> keycodes;
    for (const QString& variant : {character.toLower(), character.toUpper()}) {
        const QList<uint> codePoints = variant.toUcs4();
        if (codePoints.size() != 1)
            continue;
        const quint32 keysym = xkb_utf32_to_keysym(codePoints.front());
        if (keysym == XKB_KEY_NoSymbol)
            continue;
        for (const XkbKeymapIndex::Location& location : keymap.locations(keysym))
            if (location.group == group && location.level <= 1 &&
                !keycodes.contains(location.keycode))
                keycodes << location.keycode;
    }
    return keycodes;
}
} // namespace

X11KeyHold::X11KeyHold(std::shared_ptr<X11Keyboard> keyboard, QObject* parent)
    : QObject(parent), m_keyboard(std::move(keyboard))
{
    if (!m_keyboard)
        return;
    connect(m_keyboard.get(), &X11Keyboard::grabbedKeyPressed, this,
            [this](quint32 keycode, quint16 modifiers, bool) { keyPressed(keycode, modifiers); });
    // The same keys may be others in a new keymap or layout group; a keymap
    // reported anew (the server does so whenever typing moves from one
    // keyboard to another) mostly places them as before, and the grabs that
    // stay are not let go meanwhile.
    connect(m_keyboard.get(), &X11Keyboard::keymapChanged, this, &X11KeyHold::place);
    connect(m_keyboard.get(), &X11Keyboard::groupChanged, this, &X11KeyHold::place);
}

X11KeyHold::~X11KeyHold()
{
    ungrab();
}

void X11KeyHold::holdKeys(const QList<int>& keyCodes, const QStringList& characters)
{
    if (keyCodes == m_keyCodes && characters == m_characters)
        return;
    m_keyCodes = keyCodes;
    m_characters = characters;
    place();
}

QVector<X11Keyboard::KeyGrab> X11KeyHold::wanted() const
{
    QVector<X11Keyboard::KeyGrab> asked;
    const XkbKeymapIndex* keymap = m_keyboard ? m_keyboard->keymap() : nullptr;
    if (!keymap || (m_keyCodes.isEmpty() && m_characters.isEmpty()))
        return asked;
    QVector<quint32> keycodes;
    for (int keyCode : std::as_const(m_keyCodes))
        keycodes << keymap->keycodesForMacKey(keyCode, m_keyboard->reportedGroup(),
                                              m_keyboard->temporaryKeys());
    for (const QString& character : std::as_const(m_characters))
        keycodes << keycodesTyping(*keymap, character, m_keyboard->reportedGroup());
    for (quint32 keycode : std::as_const(keycodes))
        for (quint16 modifiers : {quint16(0), m_keyboard->modifierMap().shift})
            asked << X11Keyboard::KeyGrab{keycode, modifiers};
    return asked;
}

void X11KeyHold::place()
{
    if (!m_keyboard || !m_keyboard->isValid())
        return;
    const QVector<X11Keyboard::KeyGrab> asked = wanted();
    // A key held before and after stays held throughout: a press of it
    // between the two is caught as well.
    bool changed = false;
    for (auto it = m_grabs.begin(); it != m_grabs.end();) {
        if (asked.contains(*it)) {
            ++it;
            continue;
        }
        m_keyboard->ungrabKey(it->keycode, it->modifiers);
        it = m_grabs.erase(it);
        changed = true;
    }
    QVector<X11Keyboard::KeyGrab> added;
    for (const X11Keyboard::KeyGrab& grab : asked)
        if (!m_grabs.contains(grab) && !added.contains(grab))
            added << grab;
    // A key another program holds already is left to it. A caught press
    // freezes the keyboard until the hold has taken it: the keys after it
    // (its release among them, which would end the grab) wait in the server
    // however fast they come.
    const QVector<bool> granted = m_keyboard->grabKeys(added, true);
    for (int i = 0; i < added.size(); ++i)
        if (granted.value(i))
            m_grabs << added[i];
    if (changed || !added.isEmpty())
        m_keyboard->flush();
}

void X11KeyHold::ungrab()
{
    if (!m_keyboard || m_grabs.isEmpty())
        return;
    for (const X11Keyboard::KeyGrab& grab : std::as_const(m_grabs))
        m_keyboard->ungrabKey(grab.keycode, grab.modifiers);
    m_grabs.clear();
    m_keyboard->flush();
}

void X11KeyHold::keyPressed(quint32 keycode, quint16 modifiers)
{
    // Only our grabs freeze the keyboard: also a press caught by one we are
    // placing anew is ours (it is the monitor's to hand on).
    const bool ours = m_keyboard->reportedPressFroze() ||
                      m_grabs.contains(X11Keyboard::KeyGrab{keycode, modifiers});
    if (!ours)
        return;
    // The press made the keyboard ours until the key goes up. What the user
    // types from here waits on the keyboards themselves, and the grab goes,
    // so that our own keys reach the application.
    if (!m_keyboard->holdTyping())
        m_keyboard->releaseKeyboard();
    // The monitor never hears of a key typed into a window of ours, and
    // would not hand it on: it goes there now, and the keys after it in turn.
    if (m_keyboard->focusIsOurs()) {
        m_keyboard->forgetTakenKeys();
        m_keyboard->typeAgain(keycode);
        m_keyboard->releaseTyping();
        return;
    }
    m_caught << keycode;
    if (m_caught.size() > kMostCaught)
        m_caught.removeFirst();
    m_caughtIn.insert(keycode, m_keyboard->keyboardWindow());
}

bool X11KeyHold::wasHeldBack(const MonitoredEvent& event)
{
    if (!m_keyboard || !m_keyboard->isValid())
        return false;
    // The monitor saw the press, so the server has handled it: a grab that
    // caught it has sent us the press before it answers this.
    m_keyboard->sync();
    return m_caught.removeOne(event.x11KeyCode);
}

bool X11KeyHold::comesAgain(const MonitoredEvent& event)
{
    if (!m_keyboard || !m_keyboard->isValid())
        return false;
    // Such keys are read while the hold takes the keyboards, before the
    // monitor reports the key it caught.
    std::optional<bool> press;
    if (event.type == MonitoredEvent::Type::KeyDown)
        press = true;
    else if (event.type == MonitoredEvent::Type::KeyUp)
        press = false;
    return m_keyboard->tookKey(event.x11KeyCode, press);
}

void X11KeyHold::handOn(const MonitoredEvent& event)
{
    if (!m_keyboard || !event.x11KeyCode)
        return;
    // Caught in a window that no longer has the keyboard, it is dropped: it
    // never goes into another.
    const auto caughtIn = m_caughtIn.constFind(event.x11KeyCode);
    if (caughtIn != m_caughtIn.cend() && *caughtIn != m_keyboard->keyboardWindow()) {
        qWarning("Keyboard: a key held back from a window the user has left is dropped");
        return;
    }
    m_keyboard->typeAgain(event.x11KeyCode);
}

void X11KeyHold::holdTypingAfterRelease()
{
    if (m_keyboard)
        m_keyboard->holdTypingAfterRelease();
}

void X11KeyHold::typingWaitsForPaste()
{
    if (m_keyboard)
        m_keyboard->typingWaitsForPaste();
}

void X11KeyHold::releaseTyping()
{
    if (m_keyboard)
        m_keyboard->releaseTyping();
}
