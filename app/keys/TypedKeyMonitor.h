#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class GlobalEventMonitor;
class Settings;
struct MonitoredEvent;

// What the key monitor asks of the rest of the program.
struct TypedKeyMonitorTarget {
    // Expands a typed trigger: the typed text and the number of characters
    // to erase; true when a clip with that trigger was pasted.
    std::function<bool(const QString& typedText, int eraseCount)> pasteTriggerClip;
    // Pastes the clips named by the digits typed while Control was held;
    // `since` is the time of the first key of the numbers (MonitoredEvent::
    // time): the paste belongs to the window that had the keyboard then.
    std::function<void(const QString& numbers, quint32 since)> pasteClipByNumber;
    // Command-Option-V while "ClipCommandToggle" is on.
    std::function<void()> toggleClipboard;
    // Control went down (true) or up (false).
    std::function<void(bool down)> setControlDown;
    // Control-Delete: deletes the clip of the highlighted menu row, if any.
    std::function<void()> deleteHighlightedClip;

    // While what was typed spells or begins a switched-on trigger, the keys
    // that end a trigger are held back from the application, so that the
    // expansion comes before them, and so are the keys that type the next
    // character of one, so that the keys after it wait (however fast they
    // come) until the monitor has seen it. The keys that type the first
    // character of a trigger are held back all the time: the run may have
    // ended on a key the monitor has not seen yet. What the user types
    // after a held-back key waits for the expansion as well.
    // Whether a switched-on trigger is exactly this text.
    std::function<bool(const QString& typedText)> isTrigger;
    // The characters that come next in the switched-on triggers that begin
    // with this text (with an empty one, their first characters).
    std::function<QStringList(const QString& typedText)> nextTriggerCharacters;
    // Holds back presses of these keys (macOS key codes) and of the keys
    // that type these characters; none when both are empty.
    std::function<void(const QList<int>& keyCodes, const QStringList& characters)> holdKeys;
    // Whether that press was held back: it reached us, not the application.
    std::function<bool(const MonitoredEvent& event)> wasHeldBack;
    // Whether that key event (a press, a release, a modifier) reached us
    // while typing was being held: it is typed again in its turn, and seen
    // then; now it is passed over.
    std::function<bool(const MonitoredEvent& event)> comesAgain;
    // Hands a held-back end key on to the application after the expansion
    // under way, if any, in place of the space the clip asks for; then what
    // was typed after it.
    std::function<void(const MonitoredEvent& event)> deliverHeldKey;
    // Hands a held-back key on to the application at once (the expansion it
    // may start erases its character); what was typed after it waits for
    // releaseTypingAfterExpansion.
    std::function<void(const MonitoredEvent& event)> passHeldKey;
    std::function<void()> releaseTypingAfterExpansion;

    // A paste comes once the keys now down are let go (Ctrl+Alt+V, Super
    // with digits): what the user types after that waits for it, until
    // releaseTypingAfterPaste, which lets it go once the paste under way, if
    // any, is done.
    std::function<void()> holdTypingForPaste;
    std::function<void()> releaseTypingAfterPaste;
};

// The global key monitor: watches the keys typed in other applications for
// typed triggers and numbered pastes, and keeps the engine's Control flag.
// Our own synthetic key presses are ignored, so the keys a paste sends never
// count as typing. What is typed is kept only in memory, bounded, and thrown
// away when the user switches to another window, clicks, or presses a key
// that types no character: a caret move (Home, End, Page Up, Page Down, an
// arrow), a shortcut with Ctrl, Alt or Super, Escape, a function key, Delete
// (what is typed next no longer follows what was typed before); it is never
// logged.
class TypedKeyMonitor : public QObject {
    Q_OBJECT
public:
    // Longest typed run kept; a longer run can't be a trigger.
    static constexpr int kMaximumTypedCharacters = 256;
    static constexpr int kMaximumTypedNumbers = 64;

    TypedKeyMonitor(GlobalEventMonitor& monitor, Settings& settings, TypedKeyMonitorTarget target,
                    QObject* parent = nullptr);
    ~TypedKeyMonitor() override;

    // Starts watching; false (with one console line from the monitor) when
    // the display offers no way to.
    bool start();

    void handleEvent(const MonitoredEvent& event);
    // Removes the last character of the typed trigger (not empty).
    void removeLastTypedCharacter();

    QString typedTrigger() const { return m_typedTrigger; }
    QString typedNumbers() const { return m_typedNumbers; }
    int numberKeyCount() const { return m_numberKeyCount; }
    bool isControlDown() const { return m_isControlDown; }

private:
    void keyDown(const MonitoredEvent& event);
    void flagsChanged(const MonitoredEvent& event);
    void controlWentDown();
    void controlWentUpUnseen();
    void appendTyped(const QString& characters);
    // A digit, "-" or "." typed with Control, up to the bound.
    void appendNumber(const QString& text, const MonitoredEvent& event);
    void clearTyped();
    // Holds back the enabled end keys while the typed run is or begins a
    // trigger, the keys that type the next character of one it begins, and
    // those that type the first character of any.
    void updateKeyHold();
    // A press that may have been held back: handed on, if it was.
    bool heldBack(const MonitoredEvent& event);
    void holdTypingForPaste();
    void releaseTypingAfterPaste();
    int typedCharacterCount() const;

    GlobalEventMonitor& m_monitor;
    Settings& m_settings;
    TypedKeyMonitorTarget m_target;
    QString m_typedTrigger;
    // The run typed since the last reset grew past the bound.
    bool m_overflowed = false;
    QString m_typedNumbers;
    // When the first key of m_typedNumbers went down.
    quint32 m_numbersSince = 0;
    int m_numberKeyCount = 0;
    bool m_isControlDown = false;
    // The keys held back now, and whether any were since the last
    // terminator (a press may have been caught just before they were let go).
    QList<int> m_heldKeys;
    QStringList m_heldCharacters;
    bool m_keysWereHeld = false;
    // Typing waits for the numbered paste that Control's release brings.
    bool m_typingHeldForNumbers = false;
};
