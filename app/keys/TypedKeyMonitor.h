#pragma once

#include <QObject>
#include <QString>

#include <functional>

class GlobalEventMonitor;
class Settings;
struct MonitoredEvent;

// What the key monitor asks of the rest of the program.
struct TypedKeyMonitorTarget {
    // Expands a typed trigger: the typed text and the number of characters
    // to erase; true when a clip with that trigger was pasted.
    std::function<bool(const QString& typedText, int eraseCount)> pasteTriggerClip;
    // Pastes the clips named by the digits typed while Control was held.
    std::function<void(const QString& numbers)> pasteClipByNumber;
    // Command-Option-V while "ClipCommandToggle" is on.
    std::function<void()> toggleClipboard;
    // Control went down (true) or up (false).
    std::function<void(bool down)> setControlDown;
    // Control-Delete: deletes the clip of the highlighted menu row, if any.
    std::function<void()> deleteHighlightedClip;
};

// The global key monitor: watches the keys typed in other applications for
// typed triggers and numbered pastes, and keeps the engine's Control flag.
// Our own synthetic key presses are ignored, so the keys a paste sends never
// count as typing. What is typed is kept only in memory, bounded, and thrown
// away when the user switches to another window; it is never logged.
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
    void clearTyped();
    int typedCharacterCount() const;

    GlobalEventMonitor& m_monitor;
    Settings& m_settings;
    TypedKeyMonitorTarget m_target;
    QString m_typedTrigger;
    // The run typed since the last reset grew past the bound.
    bool m_overflowed = false;
    QString m_typedNumbers;
    int m_numberKeyCount = 0;
    bool m_isControlDown = false;
};
