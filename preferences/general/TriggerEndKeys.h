#pragma once

#include <QObject>

#include <array>

class QCheckBox;
class QLayout;
class Settings;

// The keys that end a typed trigger (Space, Tab, Return, the keypad's
// Enter) and the instant trigger, which needs none. The rule every click and
// every refresh keeps: with the instant trigger on, no end key is on; with
// it off, at least one is, and Space is the one turned on when none is.
// Turning the instant trigger on remembers the end keys that were on, and
// turning it off brings them back; picking an end key while it is on
// forgets them.
class TriggerEndKeys : public QObject {
    Q_OBJECT
public:
    enum EndKey { Space, Tab, Return, Enter };

    TriggerEndKeys(Settings& settings, QLayout* into, QObject* parent = nullptr);

    // Shows the stored keys, repairing a stored combination that breaks the
    // rule (the repair is stored).
    void refresh();

    QCheckBox* endKeyBox(EndKey key) const { return m_endKeys[size_t(key)]; }
    QCheckBox* instantBox() const { return m_instant; }

private:
    void spaceClicked();
    void endKeyClicked(EndKey key);
    void instantClicked();
    // Space on again (box and setting) when no end key and no instant
    // trigger is stored.
    void spaceWhenNoneIsOn();
    bool storedEndKey(EndKey key) const;
    // Remembers the end keys that are on, then stores them all off.
    void storeEndKeysOff();
    // Turns the remembered end keys on again (boxes and settings) and
    // forgets them.
    void restoreRememberedEndKeys();
    void forgetRememberedEndKeys();

    Settings& m_settings;
    std::array<QCheckBox*, 4> m_endKeys{};
    QCheckBox* m_instant = nullptr;
};
