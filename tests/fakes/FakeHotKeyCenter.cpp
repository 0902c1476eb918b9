/*
 * Keeps hot keys in a map from identifier to combination and action, and runs an action when the
 * test calls press(). registerHotKey() settles on a result before it changes the map, so a refusal
 * leaves existing hot keys as they were. Suspension blocks press() but keeps the registrations,
 * and keyComboForKeyPress() reads a separate table that the test fills.
 */
#include "FakeHotKeyCenter.h"

HotKeyCenter::Result FakeHotKeyCenter::registerHotKey(const QString& identifier,
                                                      const KeyCombo& combo,
                                                      std::function<void()> action)
{
    Result result = Result::Registered;
    // The first matching reason wins: an identifier in use is refused even with a new combination,
    // so a change needs unregisterHotKey() first. A combination both marked as taken and held here
    // reports TakenByAnotherProgram.
    if (!m_available)
        result = Result::Unavailable;
    else if (m_entries.contains(identifier))
        result = Result::DuplicateIdentifier;
    else if (combo.doubledModifiers())
        result = Result::InvalidCombination;
    else if (m_taken.contains(combo))
        result = Result::TakenByAnotherProgram;
    else
        for (const Entry& entry : std::as_const(m_entries))
            if (entry.combo == combo)
                result = Result::TakenByAnotherHotKey;
    if (result != Result::Registered) {
        m_log << QStringLiteral("refused ") + identifier;
        return result;
    }
    m_entries.insert(identifier, Entry{combo, std::move(action)});
    m_log << QStringLiteral("register ") + identifier;
    return result;
}

void FakeHotKeyCenter::unregisterHotKey(const QString& identifier)
{
    if (m_entries.remove(identifier) > 0)
        m_log << QStringLiteral("unregister ") + identifier;
}

bool FakeHotKeyCenter::isRegistered(const QString& identifier) const
{
    return m_entries.contains(identifier);
}

std::optional<KeyCombo> FakeHotKeyCenter::keyCombo(const QString& identifier) const
{
    const auto found = m_entries.constFind(identifier);
    if (found == m_entries.constEnd())
        return std::nullopt;
    return found->combo;
}

QStringList FakeHotKeyCenter::identifiers() const
{
    // QMap sorts by key, so this is not the order of registration.
    return m_entries.keys();
}

void FakeHotKeyCenter::setGrabsSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    m_log << (suspended ? QStringLiteral("suspend") : QStringLiteral("resume"));
}

bool FakeHotKeyCenter::press(const QString& identifier)
{
    if (m_suspended)
        return false;
    const auto found = m_entries.constFind(identifier);
    if (found == m_entries.constEnd())
        return false;
    // A copy: the action may unregister its own hot key.
    const std::function<void()> action = found->action;
    // An empty action still counts as a found hot key, so the result is true.
    if (action)
        action();
    return true;
}

bool FakeHotKeyCenter::press(const KeyCombo& combo)
{
    // registerHotKey() refuses a combination already in the map, so the first match is enough.
    // Going through the identifier overload applies the suspension check here too.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if (it->combo == combo)
            return press(it.key());
    return false;
}

std::optional<KeyCombo> FakeHotKeyCenter::keyComboForKeyPress(quint32 nativeScanCode,
                                                              quint32 nativeModifiers) const
{
    const auto found = m_keyPresses.constFind({nativeScanCode, nativeModifiers});
    if (found == m_keyPresses.constEnd())
        return std::nullopt;
    return *found;
}
