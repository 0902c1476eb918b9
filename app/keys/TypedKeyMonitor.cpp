#include "app/keys/TypedKeyMonitor.h"

#include "app/keys/MenuItemKeyCode.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/keyboard/GlobalEventMonitor.h"
#include "platform/keyboard/KeyCombo.h"

#include <QScopeGuard>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// macOS key codes of the keys the monitor looks for; the event's key code
// already follows the user's layout.
constexpr int kKeyV = 9;
constexpr int kKeyDelete = 51;
constexpr int kKeyMinus = 27;
constexpr int kKeyPeriod = 47;
constexpr int kKeyReturn = 36;
constexpr int kKeyTab = 48;
constexpr int kKeySpace = 49;
constexpr int kKeyKeypadEnter = 76;
// Dead keys and Compose type a character with the key after them.
constexpr quint32 kFirstDeadKeysym = 0xfe50, kLastDeadKeysym = 0xfe93;
constexpr quint32 kComposeKeysym = 0xff20;

bool has(quint64 flags, quint64 flag)
{
    return (flags & flag) != 0;
}

// A shortcut (with Ctrl, Alt or Super), a caret move, Escape, a function key,
// Delete: the application does something else than type, and what is typed
// next no longer follows what was typed before.
bool typesNoCharacter(const MonitoredEvent& event)
{
    if (event.modifierFlags & (EventModifierCommand | EventModifierOption | EventModifierControl))
        return true;
    if ((event.keysym >= kFirstDeadKeysym && event.keysym <= kLastDeadKeysym) ||
        event.keysym == kComposeKeysym)
        return false;
    const QString& text = event.charactersIgnoringModifiers;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control && c != QLatin1Char('\t');
    });
}

bool isTerminator(int keyCode)
{
    return keyCode == kKeyReturn || keyCode == kKeySpace || keyCode == kKeyKeypadEnter ||
           keyCode == kKeyTab;
}

} // namespace

TypedKeyMonitor::TypedKeyMonitor(GlobalEventMonitor& monitor, Settings& settings,
                                 TypedKeyMonitorTarget target, QObject* parent)
    : QObject(parent), m_monitor(monitor), m_settings(settings), m_target(std::move(target))
{
    connect(&m_monitor, &GlobalEventMonitor::eventReceived, this, &TypedKeyMonitor::handleEvent);
    // What was typed belongs to the window it was typed in.
    connect(&m_monitor, &GlobalEventMonitor::activeWindowChanged, this, [this] { clearTyped(); });
}

TypedKeyMonitor::~TypedKeyMonitor() = default;

bool TypedKeyMonitor::start()
{
    if (!m_monitor.start())
        return false;
    // The first key may begin a trigger.
    updateKeyHold();
    return true;
}

void TypedKeyMonitor::handleEvent(const MonitoredEvent& event)
{
    // A key typed right after a held-back one reached us, not the
    // application: it counts when it is typed again, after what the key
    // before it starts.
    if (event.type != MonitoredEvent::Type::LeftMouseDown && m_target.comesAgain &&
        m_target.comesAgain(event))
        return;
    // Our own key presses (a paste, the backspaces of an expansion) are not
    // the user's typing.
    if (event.synthetic)
        return;
    switch (event.type) {
    case MonitoredEvent::Type::KeyDown:
        keyDown(event);
        break;
    case MonitoredEvent::Type::FlagsChanged:
        flagsChanged(event);
        break;
    case MonitoredEvent::Type::LeftMouseDown:
        // A click may put the caret anywhere.
        clearTyped();
        break;
    case MonitoredEvent::Type::KeyUp:
        break;
    }
}

void TypedKeyMonitor::clearTyped()
{
    m_typedTrigger.clear();
    m_overflowed = false;
    updateKeyHold();
}

void TypedKeyMonitor::updateKeyHold()
{
    if (!m_target.holdKeys)
        return;
    QList<int> keys;
    QStringList characters;
    if (m_settings.boolForKey(DefaultsKey::TriggerClip)) {
        if (!m_typedTrigger.isEmpty() && m_target.nextTriggerCharacters)
            characters = m_target.nextTriggerCharacters(m_typedTrigger);
        // Also while the run only begins a trigger: its last characters may
        // come faster than the monitor sees them, the end key does not pass.
        if (!m_typedTrigger.isEmpty() &&
            (!characters.isEmpty() || (m_target.isTrigger && m_target.isTrigger(m_typedTrigger)))) {
            if (m_settings.boolForKey(DefaultsKey::TrigrSpaceKey))
                keys << kKeySpace;
            if (m_settings.boolForKey(DefaultsKey::TrigrTabKey))
                keys << kKeyTab;
            if (m_settings.boolForKey(DefaultsKey::TrigrEnterKey))
                keys << kKeyKeypadEnter;
            if (m_settings.boolForKey(DefaultsKey::TrigrReturnKey))
                keys << kKeyReturn;
        }
        // A trigger begins after any key that ends the run, and such a key
        // may be typed before the monitor has seen the one before it: the
        // first characters of the triggers are held back all the time, so
        // that the key that begins a trigger is caught however fast it
        // comes, and the keys after it wait until the monitor has seen it
        // (and holds what comes next).
        if (m_target.nextTriggerCharacters)
            for (const QString& first : m_target.nextTriggerCharacters(QString()))
                if (!characters.contains(first))
                    characters << first;
    }
    if (!keys.isEmpty() || !characters.isEmpty())
        m_keysWereHeld = true;
    if (keys == m_heldKeys && characters == m_heldCharacters)
        return;
    m_heldKeys = keys;
    m_heldCharacters = characters;
    m_target.holdKeys(keys, characters);
}

bool TypedKeyMonitor::heldBack(const MonitoredEvent& event)
{
    // Only a key pressed while keys were held back can have been: the
    // question costs a round trip to the display server.
    if (!m_keysWereHeld)
        return false;
    m_keysWereHeld = !m_heldKeys.isEmpty() || !m_heldCharacters.isEmpty();
    return m_target.wasHeldBack && m_target.wasHeldBack(event);
}

void TypedKeyMonitor::holdTypingForPaste()
{
    if (m_target.holdTypingForPaste)
        m_target.holdTypingForPaste();
}

void TypedKeyMonitor::releaseTypingAfterPaste()
{
    if (m_target.releaseTypingAfterPaste)
        m_target.releaseTypingAfterPaste();
}

int TypedKeyMonitor::typedCharacterCount() const
{
    return int(characterCount(m_typedTrigger));
}

void TypedKeyMonitor::appendTyped(const QString& characters)
{
    if (m_overflowed || characters.isEmpty())
        return;
    m_typedTrigger += characters;
    if (m_typedTrigger.size() > kMaximumTypedCharacters) {
        // A run this long matches no trigger; nothing more is kept of it
        // until the next reset.
        m_typedTrigger.clear();
        m_overflowed = true;
    }
    updateKeyHold();
}

void TypedKeyMonitor::removeLastTypedCharacter()
{
    const qsizetype count = characterCount(m_typedTrigger);
    m_typedTrigger = leadingCharacters(m_typedTrigger, count - 1);
    updateKeyHold();
}

void TypedKeyMonitor::keyDown(const MonitoredEvent& event)
{
    const int keyCode = event.keyCode;
    const quint64 flags = event.modifierFlags;

    // Control went up while a window of ours had the keyboard (the monitor
    // sees none of its keys): the key's flags tell. The digits typed before
    // are not pasted; what follows is typing.
    if (m_isControlDown && !has(flags, EventModifierControl))
        controlWentUpUnseen();

    // A key held back from the application: one that ends a trigger comes
    // after the expansion; one that types a character comes now, before an
    // expansion erases it with the rest of the trigger. What was typed after
    // it waits for the expansion either way.
    const bool held = heldBack(event);
    if (held && !isTerminator(keyCode) && m_target.passHeldKey)
        m_target.passHeldKey(event);
    const auto handOn = qScopeGuard([&] {
        if (!held)
            return;
        if (isTerminator(keyCode)) {
            if (m_target.deliverHeldKey)
                m_target.deliverHeldKey(event);
        } else if (m_target.releaseTypingAfterExpansion) {
            m_target.releaseTypingAfterExpansion();
        }
    });

    if (keyCode == kKeyV) {
        if (has(flags, EventModifierCommand) && has(flags, EventModifierOption) &&
            !has(flags, EventModifierShift) && !has(flags, EventModifierControl)) {
            if (m_settings.boolForKey(DefaultsKey::ClipCommandToggle) && m_target.toggleClipboard) {
                // The paste comes once the chord is let go; what is typed
                // after that waits for it.
                holdTypingForPaste();
                m_target.toggleClipboard();
                releaseTypingAfterPaste();
            }
            clearTyped();
            return;
        }
        // A paste, or another shortcut: the text before the caret is no
        // longer what was typed.
        if (typesNoCharacter(event)) {
            clearTyped();
            return;
        }
        appendTyped(event.charactersIgnoringModifiers);
        return;
    }

    if (keyCode == kKeyDelete) {
        if (has(flags, EventModifierControl)) {
            if (m_target.deleteHighlightedClip)
                m_target.deleteHighlightedClip();
            return;
        }
        // With Ctrl or Alt it erases a word or more.
        if (has(flags, EventModifierCommand) || has(flags, EventModifierOption)) {
            clearTyped();
            return;
        }
        if (!m_typedTrigger.isEmpty())
            removeLastTypedCharacter();
        return;
    }

    // A digit, "-" or "." whose flags hold Control while no Control press was
    // seen: Control went down before the monitor started, or the server made
    // nothing of a second press of a key it had down already (one left down
    // on the XTEST keyboard by another program). The key's flags tell; the
    // release pastes the numbers.
    const bool numberKey =
        MenuItemKeyCode::isNumberKeyCode(keyCode) || keyCode == kKeyMinus || keyCode == kKeyPeriod;
    if (numberKey && !m_isControlDown && has(flags, EventModifierControl))
        controlWentDown();

    // Control and Option with a digit is a hot key of ours (a copy into a
    // clip set; with Command too, the choice of the set every copy goes to),
    // no clip number: like any other key it drops the digits typed before.
    if (MenuItemKeyCode::isNumberKeyCode(keyCode) && m_isControlDown &&
        has(flags, EventModifierOption)) {
        m_numberKeyCount = 0;
        m_typedNumbers.clear();
        clearTyped();
        return;
    }

    if (MenuItemKeyCode::isNumberKeyCode(keyCode) && m_isControlDown) {
        if (m_typedNumbers.size() < kMaximumTypedNumbers) {
            ++m_numberKeyCount;
            appendNumber(QString::number(MenuItemKeyCode::digitForKeyCode(keyCode)), event);
        }
        // Control's release pastes: what is typed after it waits.
        if (!m_typingHeldForNumbers) {
            m_typingHeldForNumbers = true;
            holdTypingForPaste();
        }
        return;
    }
    if (keyCode == kKeyMinus && m_isControlDown) {
        appendNumber(QStringLiteral("-"), event);
        return;
    }
    if (keyCode == kKeyPeriod && m_isControlDown) {
        appendNumber(QStringLiteral("."), event);
        return;
    }

    const bool triggersOn = m_settings.boolForKey(DefaultsKey::TriggerClip);
    if (isTerminator(keyCode) && !m_typedTrigger.isEmpty() && triggersOn) {
        const bool expands =
            (keyCode == kKeySpace && m_settings.boolForKey(DefaultsKey::TrigrSpaceKey)) ||
            (keyCode == kKeyTab && m_settings.boolForKey(DefaultsKey::TrigrTabKey)) ||
            (keyCode == kKeyKeypadEnter && m_settings.boolForKey(DefaultsKey::TrigrEnterKey)) ||
            (keyCode == kKeyReturn && m_settings.boolForKey(DefaultsKey::TrigrReturnKey));
        if (expands && m_target.pasteTriggerClip) {
            // A terminator that has reached the application already is
            // erased with the trigger; a held-back one comes after the clip.
            const QString typed = m_typedTrigger;
            m_target.pasteTriggerClip(typed, typedCharacterCount() + (held ? 0 : 1));
        }
        m_typedNumbers.clear();
        clearTyped();
        return;
    }
    if (isTerminator(keyCode) && m_typedTrigger.isEmpty()) {
        m_numberKeyCount = 0;
        clearTyped();
        return;
    }

    m_numberKeyCount = 0;
    m_typedNumbers.clear();
    if (keyCode == kKeyReturn || keyCode == kKeySpace || typesNoCharacter(event)) {
        clearTyped();
        return;
    }
    appendTyped(event.charactersIgnoringModifiers);
    if (m_settings.boolForKey(DefaultsKey::InstantTrigger) && !m_typedTrigger.isEmpty() &&
        triggersOn && m_target.pasteTriggerClip) {
        const QString typed = m_typedTrigger;
        if (m_target.pasteTriggerClip(typed, typedCharacterCount())) {
            m_typedNumbers.clear();
            clearTyped();
        }
    }
}

void TypedKeyMonitor::appendNumber(const QString& text, const MonitoredEvent& event)
{
    if (m_typedNumbers.size() >= kMaximumTypedNumbers)
        return;
    if (m_typedNumbers.isEmpty())
        m_numbersSince = event.time;
    m_typedNumbers += text;
}

void TypedKeyMonitor::controlWentDown()
{
    m_isControlDown = true;
    if (m_target.setControlDown)
        m_target.setControlDown(true);
}

void TypedKeyMonitor::controlWentUpUnseen()
{
    if (m_target.setControlDown)
        m_target.setControlDown(false);
    m_isControlDown = false;
    m_numberKeyCount = 0;
    m_typedNumbers.clear();
    if (std::exchange(m_typingHeldForNumbers, false))
        releaseTypingAfterPaste();
}

void TypedKeyMonitor::flagsChanged(const MonitoredEvent& event)
{
    if (has(event.modifierFlags, EventModifierControl)) {
        controlWentDown();
        return;
    }
    if (m_numberKeyCount > 0 && m_target.pasteClipByNumber) {
        const QString numbers = m_typedNumbers;
        m_target.pasteClipByNumber(numbers, m_numbersSince);
    }
    if (m_isControlDown && m_target.setControlDown)
        m_target.setControlDown(false);
    m_isControlDown = false;
    m_numberKeyCount = 0;
    m_typedNumbers.clear();
    // What was typed since the digits waits for their paste, if any.
    if (std::exchange(m_typingHeldForNumbers, false))
        releaseTypingAfterPaste();
}
