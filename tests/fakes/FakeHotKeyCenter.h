#pragma once

#include "platform/keyboard/HotKeyCenter.h"

#include <QList>
#include <QMap>

// Hot keys kept in memory, with the same refusals as the real center: a
// duplicate identifier, a double tap, a combination another hot key has, and
// combinations the test marks as taken by another program.
class FakeHotKeyCenter : public HotKeyCenter {
public:
    Result registerHotKey(const QString& identifier, const KeyCombo& combo,
                          std::function<void()> action) override;
    void unregisterHotKey(const QString& identifier) override;
    bool isRegistered(const QString& identifier) const override;
    std::optional<KeyCombo> keyCombo(const QString& identifier) const override;
    QStringList identifiers() const override;
    // While suspended, press() finds no hot key; "suspend" and "resume" are
    // logged.
    void setGrabsSuspended(bool suspended) override;
    bool grabsSuspended() const override { return m_suspended; }
    std::optional<KeyCombo> keyComboForKeyPress(quint32 nativeScanCode,
                                                quint32 nativeModifiers) const override;
    // What keyComboForKeyPress() answers for that key and state.
    void setKeyComboForKeyPress(quint32 nativeScanCode, quint32 nativeModifiers,
                                const KeyCombo& combo)
    {
        m_keyPresses.insert({nativeScanCode, nativeModifiers}, combo);
    }

    // Runs the action of the identifier as a key press would; false when it
    // is not registered.
    bool press(const QString& identifier);
    // Runs the action of whichever hot key has the combination.
    bool press(const KeyCombo& combo);
    void markTakenByAnotherProgram(const KeyCombo& combo) { m_taken << combo; }
    // Carbon flags of modifiers whose key another program takes alone.
    void markModifiersTakenByAnotherProgram(quint32 modifiers) { m_takenModifiers = modifiers; }
    quint32 modifiersTakenByAnotherProgram() override { return m_takenModifiers; }
    void clearTakenByAnotherProgram()
    {
        m_taken.clear();
        m_takenModifiers = 0;
    }
    void setAvailable(bool available) { m_available = available; }

    // "register <id>", "unregister <id>" and "refused <id>" lines, in order.
    QStringList log() const { return m_log; }
    void clearLog() { m_log.clear(); }

private:
    struct Entry {
        KeyCombo combo;
        std::function<void()> action;
    };
    QMap<QString, Entry> m_entries;
    QList<KeyCombo> m_taken;
    QMap<std::pair<quint32, quint32>, KeyCombo> m_keyPresses;
    QStringList m_log;
    bool m_available = true;
    bool m_suspended = false;
    quint32 m_takenModifiers = 0;
};
